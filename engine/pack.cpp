// The pack archive reader: indexes the entries of an "ESP\0" file by name
// and reads one entry's bytes into a buffer that the pack owns.
// Standard library only; every integer is decoded byte-wise, little-endian.
#include "engine/pack.h"

#include <cstring>
#include <new>

#include "engine/bytes.h"

namespace {

constexpr uint64_t kHeaderSize = 8;
constexpr uint64_t kNameSize = 256;
constexpr uint64_t kEntryHeaderSize = kNameSize + 4;
// Positions are kept in 32 bits, so the whole file must fit below 4 GiB.
constexpr uint64_t kLargestPack = 0xFFFFFFFFull;

uint32_t littleEndian32(const char* bytes) { return le32(reinterpret_cast<const unsigned char*>(bytes)); }

bool readExactly(std::ifstream& in, char* into, uint64_t count) {
    in.read(into, static_cast<std::streamsize>(count));
    return in && static_cast<uint64_t>(in.gcount()) == count;
}

}  // namespace

ES_Pack::~ES_Pack() {
    for (auto& entry : buffers) delete[] entry.second;
    buffers.clear();
}

bool ES_Pack::open(const std::string& path) {
    entriesRead = 0;
    file.open(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return false;

    // Index into local tables first so that a refused file leaves the pack as it was.
    std::map<std::string, uint32_t> newOffsets;
    std::map<std::string, uint32_t> newSizes;
    bool ok = false;
    do {
        file.seekg(0, std::ios::end);
        std::streamoff end = file.tellg();
        if (end < 0 || static_cast<uint64_t>(end) > kLargestPack) break;
        const uint64_t fileSize = static_cast<uint64_t>(end);
        file.seekg(0, std::ios::beg);

        char header[kHeaderSize];
        if (fileSize < kHeaderSize || !readExactly(file, header, kHeaderSize)) break;
        std::memcpy(magic, header, 4);
        fileCount = littleEndian32(header + 4);
        if (std::memcmp(magic, "ESP", 4) != 0 || fileCount == 0) break;

        uint64_t position = kHeaderSize;
        bool bad = false;
        while (entriesRead < fileCount) {
            // Each entry consumes at least its 260-byte header, so a huge count
            // runs into the end of the file long before it can loop for long.
            char entryHeader[kEntryHeaderSize];
            if (position + kEntryHeaderSize > fileSize ||
                !readExactly(file, entryHeader, kEntryHeaderSize)) {
                bad = true;
                break;
            }
            std::memcpy(entryName, entryHeader, kNameSize);
            entrySize = littleEndian32(entryHeader + kNameSize);
            const void* terminator = std::memchr(entryName, 0, kNameSize);
            if (terminator == nullptr) {
                bad = true;  // a name must end inside its field
                break;
            }
            const uint64_t dataStart = position + kEntryHeaderSize;
            if (dataStart + entrySize > fileSize) {
                bad = true;  // the data runs past the end of the file
                break;
            }
            const std::string name(entryName, static_cast<const char*>(terminator) - entryName);
            newOffsets[name] = static_cast<uint32_t>(dataStart);
            newSizes[name] = entrySize;
            position = dataStart + entrySize;
            file.seekg(static_cast<std::streamoff>(position), std::ios::beg);
            ++entriesRead;
        }
        ok = !bad;
    } while (false);

    file.close();
    file.clear();
    if (!ok) {
        entriesRead = 0;
        return false;
    }
    offsets.swap(newOffsets);
    sizes.swap(newSizes);
    fileName = path;
    return true;
}

uint32_t ES_Pack::getFileSize(const std::string& name) {
    auto size = sizes.find(name);
    if (size == sizes.end() || offsets.find(name) == offsets.end()) return 0;
    return size->second;
}

char* ES_Pack::getFile(const std::string& name) {
    auto offset = offsets.find(name);
    auto size = sizes.find(name);
    if (offset == offsets.end() || size == sizes.end()) return nullptr;

    file.open(fileName, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        file.clear();
        return nullptr;
    }
    file.seekg(static_cast<std::streamoff>(offset->second), std::ios::beg);
    freeFile(name);

    char* buffer = new (std::nothrow) char[size->second];
    bool ok = buffer != nullptr && file && readExactly(file, buffer, size->second);
    file.close();
    file.clear();
    if (!ok) {
        // The file shrank since it was indexed: hand out nothing rather than
        // a buffer whose tail was never read.
        delete[] buffer;
        return nullptr;
    }
    buffers[name] = buffer;
    return buffer;
}

void ES_Pack::freeFile(const std::string& name) {
    auto buffer = buffers.find(name);
    if (buffer == buffers.end()) return;
    delete[] buffer->second;
    buffers.erase(buffer);
}
