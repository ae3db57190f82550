// 64-bit linear congruential generator, top 31 bits returned.
#include "engine/random.h"

namespace {
// Shared by both functions; calls made before any seed start from this value.
uint64_t state = 0x853c49e6748fea9bULL;
}

void seedRandom(uint32_t seed) {
    state = (static_cast<uint64_t>(seed) << 1) ^ 0x853c49e6748fea9bULL;
    nextRandom();
}

int32_t nextRandom() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Shifting by 33 keeps the top 31 bits, so the result is never negative.
    return static_cast<int32_t>(state >> 33);
}
