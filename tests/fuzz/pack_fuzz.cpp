// Fuzz target for the pack reader: the input is written to a file, opened
// as a pack, and every indexed entry is fetched and released.
// Built by scripts/fuzz.sh with libFuzzer; needs nothing but engine/pack.cpp.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pack.h"
#include "tests/fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchPath("pack", ".esp");
    if (!writeScratch(path, data, size)) return 0;

    ES_Pack pack;
    if (pack.open(path)) {
        if (pack.offsets.empty() || pack.entriesRead != pack.fileCount) std::abort();
        std::vector<std::string> names;
        for (const auto& entry : pack.offsets) names.push_back(entry.first);
        for (const std::string& name : names) {
            uint32_t entrySize = pack.getFileSize(name);
            // An indexed entry lies wholly inside the file.
            if (static_cast<uint64_t>(pack.offsets[name]) + entrySize > size) std::abort();
            char* bytes = pack.getFile(name);
            if (bytes == nullptr) std::abort();
            if (entrySize > 0 &&
                std::memcmp(bytes, data + pack.offsets[name], entrySize) != 0) {
                std::abort();
            }
            if (pack.getFile(name) == nullptr) std::abort();  // a refetch replaces the buffer
            pack.freeFile(name);
        }
        if (!names.empty()) pack.getFile(names.front());  // left for the destructor
    } else if (!pack.offsets.empty() || !pack.fileName.empty()) {
        std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
