// The fuzz targets read their input from a file, as the program reads
// pictures, packs and settings: each input is written to a scratch file of
// the process's own under TMPDIR (or /tmp).
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The scratch file for inputs of kind (a word in its name) with extension.
inline std::string scratchPath(const char* kind, const char* extension) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/mirsel-" + kind + "-fuzz-" +
           std::to_string(getpid()) + extension;
}

// Writes the input to path; false when it cannot.
inline bool writeScratch(const std::string& path, const uint8_t* data, size_t size) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    if (size > 0) std::fwrite(data, 1, size, out);
    std::fclose(out);
    return true;
}
