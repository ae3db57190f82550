// Fuzz target for reading config.xml: the input is written to a file and
// read the way the program reads its settings file (size and nesting
// limits, then TinyXML). It also checks that the nesting count never falls
// short of the depth of what TinyXML builds from the same text (an empty
// element such as <a/> adds a level there but opens none). Built by
// scripts/fuzz.sh with libFuzzer; needs engine/settings.cpp and TinyXML.
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings.h"

namespace {

std::string scratchPath() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/mirsel-settings-fuzz-" +
           std::to_string(getpid()) + ".xml";
}

int elementDepth(const TiXmlNode* node) {
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, elementDepth(child));
    return deepest + (node->ToElement() ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchPath();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, out);
    std::fclose(out);

    FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return 0;
    std::vector<std::pair<std::string, std::string>> entries;
    const bool read = readSettingsEntries(in, entries);
    std::fclose(in);
    std::remove(path.c_str());
    // Refused files add nothing; accepted ones kept to the size limit.
    if (!read && !entries.empty()) std::abort();
    if (read && size > static_cast<size_t>(kMaxSettingsBytes)) std::abort();

    // The parser reads up to the first zero byte.
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string text(bytes, strnlen(bytes, size));
    const int counted = xmlNestingDepth(text);
    if (counted <= 4 * kMaxSettingsDepth) {
        TiXmlDocument document;
        document.Parse((text + std::string(16, '\0')).c_str());  // spare zeros as the reader adds
        if (!document.Error() && elementDepth(&document) > counted + 1) std::abort();
    }
    return 0;
}
