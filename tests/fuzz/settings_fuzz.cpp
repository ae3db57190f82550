// Fuzz target for reading config.xml: the input is written to a file and
// read the way the program reads its settings file (size, element and
// nesting limits, then TinyXML). It also checks that what the reader
// accepts never makes TinyXML nest deeper than the element limit. Built by
// scripts/fuzz.sh with libFuzzer; needs engine/settings.cpp and TinyXML.
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings.h"
#include "tests/fuzz/scratch_file.h"

namespace {

int elementDepth(const TiXmlNode* node) {
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, elementDepth(child));
    return deepest + (node->ToElement() ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchPath("settings", ".xml");
    if (!writeScratch(path, data, size)) return 0;

    FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return 0;
    std::vector<std::pair<std::string, std::string>> entries;
    const bool read = readSettingsEntries(in, entries);
    std::fclose(in);
    std::remove(path.c_str());
    // Refused files add nothing; accepted ones kept to the size limit.
    if (!read && !entries.empty()) std::abort();
    if (read && size > static_cast<size_t>(kMaxSettingsBytes)) std::abort();

    // Whatever the reader accepts, the parser nests no deeper than the
    // element-start limit (nesting counts alone can be fooled by quotes
    // the parser reads differently). It parses the same text the reader
    // gave it: up to the first zero byte, line ends made line feeds.
    if (read) {
        const char* bytes = reinterpret_cast<const char*>(data);
        std::string text;
        for (size_t i = 0; i < size && bytes[i] != '\0'; ++i) {
            if (bytes[i] != '\r') {
                text += bytes[i];
                continue;
            }
            text += '\n';
            if (i + 1 < size && bytes[i + 1] == '\n') ++i;
        }
        if (xmlElementStarts(text) > kMaxSettingsElements) std::abort();
        TiXmlDocument document;
        document.Parse((text + std::string(16, '\0')).c_str());  // spare zeros as the reader adds
        if (elementDepth(&document) > kMaxSettingsElements) std::abort();
    }
    return 0;
}
