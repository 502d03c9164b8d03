// The simulator's player: a fixed, deterministic policy that aims the next volley.
//
// It fires the first balls of a volley (up to 12) along a fan of angles, each fan angle on a
// copy of the game run through the game's own sub-steps until those balls have landed, and
// scores what they did: hit points taken off blocks (the lower the block the more it counts),
// blocks destroyed and extra balls collected. A coarse fan comes first, then a finer one around
// its best angle. (One probe ball misjudges a volley: on hard stages it cleared 5 of 13 where
// twelve clear all 13.)
#pragma once

#include <memory>

class CGame;

class Bot {
public:
    Bot();
    ~Bot();
    // The point to aim and release at, in logical coordinates, for the game in its ready state.
    void ChooseShot(const CGame& game, int* x, int* y);

private:
    double Probe(const CGame& game, double degrees, int* x, int* y);
    std::unique_ptr<CGame> probe_;  // scratch copy, kept to avoid a large allocation a probe
};
