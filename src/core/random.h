// The C library's generator, behind one door so that its place in the sequence can be kept.
//
// The library's own state cannot be read portably, so the place is the seed and the number of
// draws made since: a continued stage seeds again and draws as many, and then meets the same
// numbers as the stage that was left; a replay keeps to its recording the same way. Every
// rand() of the system goes through Random().
#pragma once

#include <cstdint>

struct RandomPosition {
    uint32_t seed = 1;
    uint64_t draws = 0;
};

// srand(seed), and the count of draws starts again from 0.
void SeedRandom(unsigned seed);
// rand(), counted.
int Random();
RandomPosition GetRandomPosition();
// Seeds with p.seed and draws p.draws numbers. A place further on than RANDOM_DRAWS_MAX (a
// second or so of drawing) is refused and nothing changes: it is outside input.
bool SetRandomPosition(const RandomPosition& p);
constexpr uint64_t RANDOM_DRAWS_MAX = uint64_t{1} << 27;
// Draws and drops until `draws` have been made since the seed; false, with nothing drawn, when
// more have been made already or the place is beyond RANDOM_DRAWS_MAX.
bool SkipRandomTo(uint64_t draws);
