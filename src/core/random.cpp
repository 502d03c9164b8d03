/*
 * Keeps one seed and draw count beside the C library's generator, and returns to a place by
 * reseeding and redrawing.
 */
#include "core/random.h"

#include <cstdlib>

namespace {
RandomPosition g_position;
}  // namespace

void SeedRandom(unsigned seed) {
    srand(seed);
    g_position.seed = seed;
    g_position.draws = 0;
}

int Random() {
    ++g_position.draws;
    return rand();
}

RandomPosition GetRandomPosition() {
    return g_position;
}

bool SetRandomPosition(const RandomPosition& p) {
    if (p.draws > RANDOM_DRAWS_MAX) return false;
    SeedRandom(p.seed);
    // Calls rand() directly, so the count stays 0 until the line below sets it.
    for (uint64_t i = 0; i < p.draws; ++i) rand();
    g_position.draws = p.draws;
    return true;
}

bool SkipRandomTo(uint64_t draws) {
    if (draws < g_position.draws || draws > RANDOM_DRAWS_MAX) return false;
    while (g_position.draws < draws) Random();
    return true;
}
