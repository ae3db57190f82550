// Numbers stored in bytes, least or most significant byte first, as file
// headers and device records hold them.
#pragma once
#include <cstdint>

inline uint32_t le16(const unsigned char* p) { return uint32_t(p[1]) << 8 | p[0]; }
inline uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }
inline uint32_t be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
inline uint32_t be32(const unsigned char* p) { return be16(p) << 16 | be16(p + 2); }
