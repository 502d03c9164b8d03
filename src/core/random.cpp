#include "core/random.h"

#include <cstdlib>

namespace {

unsigned seedUsed = 1;  // the C library's own start without srand()
int64_t drawsMade = 0;

}  // namespace

void SeedRandom(unsigned seed) {
    srand(seed);
    seedUsed = seed;
    drawsMade = 0;
}

int DrawRandom() {
    ++drawsMade;
    return rand();
}

unsigned RandomSeed() {
    return seedUsed;
}

int64_t RandomDraws() {
    return drawsMade;
}

bool SkipRandomTo(int64_t draws) {
    if (draws < drawsMade) return false;
    while (drawsMade < draws) DrawRandom();
    return true;
}
