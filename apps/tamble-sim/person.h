// A player that plays as a person does, for tuning the stages for people.
//
// A person sees the board and the dotted guide, and the guide goes through blocks: it shows
// the straight path with its bounces off the walls and the ceiling, nothing after the first
// block. So the person scans the guide over the aim range, reads for each aim what it meets
// first (a low block is the threat, an extra ball or an item on the way is worth taking; a
// good player also sees where the ball goes off that block and off the next one, counted at
// half and a quarter), misjudges those readings a little, picks the best, and then lands the
// finger a little off the aim. No volley is tried out on a copy of the game.
//
// Items, as a person uses them: when the warning shows, the free extra balls (the free use is
// an advertisement, taken as watched) and lightning if the coins suffice. A volley that goes on
// with nothing hit (balls in a long loop) is recalled.
//
// How the figures were chosen. Aim error: the guide shows the angle exactly, so the error is in
// judging where the line meets a target and in the finger's release; a quarter of a cell
// (14 px) at the usual distance of 350-400 px is about 2 degrees, and a casual player is
// looser than that (2.5 degrees), a good one about half (1 degree). Judgement: every aim's
// reading is scaled by a random factor of spread 0.35 (casual) or 0.15 (good), enough to make
// a casual player prefer the obvious target over a slightly better one. The casual player
// scans every 2 degrees, the good one every degree, as a patient player drags slower. What
// sets the good player apart is foreseeing the bounces: on stages 150 to 300 it lifted its
// clear rate from about the casual player's to a quarter above; valuing extra balls more, or
// paths that reach the ceiling, made it worse and was left out. Patience: at the speed people
// choose (4), 5 s (casual) or 4 s (good) of balls flying with nothing hit.
#pragma once

#include <cstdint>
#include <random>
#include <string>

class CGame;

struct PersonProfile {
    const char* name;
    double aimErrorDegrees;  // spread (standard deviation) of the release around the aim
    double judgement;        // spread of the log of the factor on each aim's reading
    double scanStep;         // degrees between the aims looked at
    double extraBallValue;   // an extra-ball item on the path
    double itemValue;        // a laser, bomb or other item on the path
    int bouncesRead;         // bounces off blocks foreseen after the first block met
    int patienceFrames;      // frames with nothing hit before a flying volley is recalled
};

// "casual" or "good"; nullptr for any other name.
const PersonProfile* FindPersonProfile(const std::string& name);

class Person {
public:
    Person(const PersonProfile& profile, unsigned seed);
    // The point to aim and release at, for the game in its ready state.
    void ChooseShot(const CGame& game, int* x, int* y);
    const PersonProfile& profile() const { return profile_; }

private:
    // What the guide shows along `degrees`, as this person values it.
    double ReadGuide(const CGame& game, double degrees) const;

    PersonProfile profile_;
    std::mt19937 rng_;
};
