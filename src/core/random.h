// The C library's generator, which the game logic draws from, counted: a replay puts it back
// where a stage began by seeding it and drawing as many times again, since the generator's
// state itself cannot be read. Every rand() and srand() of the system goes through here.
#pragma once

#include <cstdint>

void SeedRandom(unsigned seed);
int DrawRandom();
unsigned RandomSeed();
// Draws since the last seed.
int64_t RandomDraws();
// Draws and drops until `draws` have been made since the seed; false (and nothing drawn) when
// more have been made already.
bool SkipRandomTo(int64_t draws);
