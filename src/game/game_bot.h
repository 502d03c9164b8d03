// The simulator's player and the hint's: a fixed, deterministic policy that aims the next
// volley.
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
    // Probes of a whole search: the coarse fan and at most six around its best.
    static constexpr int PROBES_MAX = 48;

    Bot();
    ~Bot();
    // The point to aim and release at, in logical coordinates, for the game in its ready state.
    void ChooseShot(const CGame& game, int* x, int* y);

    // The same search a few probes at a time, for a game that stays as it is meanwhile.
    void Begin(const CGame& game);
    // Runs up to `probes` more probes; true once the search is over and x(), y() hold its shot.
    bool Search(const CGame& game, int probes);
    int x() const { return x_; }
    int y() const { return y_; }

private:
    double Probe(const CGame& game, double degrees, int* x, int* y);
    void Consider(const CGame& game, double degrees);
    std::unique_ptr<CGame> probe_;  // scratch copy, kept to avoid a large allocation a probe

    enum Phase { COARSE, FINE, DONE };
    Phase phase_ = DONE;
    double next_ = 0, centre_ = 0;
    double best_ = -1.0, bestAngle_ = 90.0;
    int x_ = 0, y_ = 0;
};
