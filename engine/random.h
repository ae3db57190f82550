// The program's pseudo-random generator (the airbrush draws from it).
// Deterministic for a given seed on every platform.
#pragma once
#include <cstdint>

// Seeds the generator.
void seedRandom(uint32_t seed);
// Next value in 0 .. 2^31 - 1.
int32_t nextRandom();
