// Builds pack files for tests: the program itself has no pack writer.
// Entries are written as given, so a test can also make malformed packs.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::string packU32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string packHeader(uint32_t count) { return std::string("ESP\0", 4) + packU32(count); }

// One entry: the name padded with zeros to 256 bytes, the size, the data.
inline std::string packEntry(const std::string& name, const std::string& data) {
    std::string field = name;
    field.resize(256, '\0');
    return field + packU32(static_cast<uint32_t>(data.size())) + data;
}

inline std::string makePack(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out = packHeader(static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) out += packEntry(e.first, e.second);
    return out;
}
