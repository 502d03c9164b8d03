// A small synthesiser: oscillators with their own phase, envelopes, deterministic noise, filters
// and a light reverb. Sounds are float samples at 44.1 kHz in -1..1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assets {

constexpr int kSampleRate = 44100;

enum class Wave { kSine, kTriangle, kSaw, kSquare, kPulse25 };

// An oscillator that integrates its frequency, so sweeps stay continuous.
class Osc {
public:
    double next(double freq, Wave wave);
    void reset(double phase = 0) { phase_ = phase; }

private:
    double phase_ = 0;  // 0..1
};

// White noise in -1..1 from a fixed seed.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed) {}
    double next();

private:
    uint32_t state_;
};

// One-pole low-pass (and its complement).
class OnePole {
public:
    double lowpass(double x, double cutoff);
    double highpass(double x, double cutoff) { return x - lowpass(x, cutoff); }

private:
    double y_ = 0;
};

// A resonant low-pass / band-pass (state-variable filter).
class Svf {
public:
    // Returns the low-pass output; band() the band-pass of the same step.
    double process(double x, double cutoff, double resonance);
    double band() const { return band_; }

private:
    double low_ = 0, band_ = 0;
};

// Attack then exponential decay; `decay` is the time constant in seconds.
double Pluck(double t, double attack, double decay);
// Linear attack, hold, linear release over a note of `length` seconds.
double Gate(double t, double length, double attack, double release);
double NoteFreq(int midi);

// Schroeder reverb: four combs and two all-passes.
class Reverb {
public:
    explicit Reverb(double size = 1.0);
    double process(double x);

private:
    std::vector<std::vector<float>> combs_;
    std::vector<std::size_t> combPos_;
    std::vector<float> combLow_;
    std::vector<std::vector<float>> passes_;
    std::vector<std::size_t> passPos_;
};

// Scales to the peak and converts to 16-bit with rounding.
std::vector<int16_t> ToPcm(const std::vector<float>& samples, double peak);

}  // namespace assets
