/*
 * Builds sound one sample at a time from oscillators, noise, filters, envelopes and a reverb. The
 * oscillator, noise, filter and reverb objects carry state from call to call, so each signal needs
 * its own object, called once per sample in time order. The envelopes and the pitch formula depend
 * on their arguments alone. Conversion to 16-bit comes last, since it needs the loudest sample of
 * the finished buffer.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace assets {

double Osc::next(double freq, Wave wave) {
    const double p = phase_;
    phase_ += freq / kSampleRate;
    // Wraps into 0..1 and keeps the fraction, so the pitch does not drift: 0.98 + 0.05 goes on at
    // 0.03.
    phase_ -= std::floor(phase_);
    switch (wave) {
        case Wave::kSine:
            return std::sin(2 * M_PI * p);
        case Wave::kTriangle:
            return 4 * std::fabs(p - 0.5) - 1;
        case Wave::kSaw:
            return 2 * p - 1;
        case Wave::kSquare:
            return p < 0.5 ? 1 : -1;
        case Wave::kPulse25:
            return p < 0.25 ? 1 : -1;
    }
    return 0;
}

double Noise::next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 span 0 to just under 2, hence -1 to just under 1.
    return (state_ >> 8) / double(1 << 23) - 1.0;
}

double OnePole::lowpass(double x, double cutoff) {
    const double a = 1 - std::exp(-2 * M_PI * cutoff / kSampleRate);
    y_ += a * (x - y_);
    return y_;
}

double Svf::process(double x, double cutoff, double resonance) {
    const double f = 2 * std::sin(M_PI * std::min(cutoff, kSampleRate / 6.0) / kSampleRate);
    const double q = 1.0 / std::max(resonance, 0.5);
    low_ += f * band_;
    const double high = x - low_ - q * band_;
    band_ += f * high;
    return low_;
}

double Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    // With a zero attack this branch is never reached, so nothing divides by zero.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double Gate(double t, double length, double attack, double release) {
    if (t < 0 || t > length + release) return 0;
    if (t < attack) return t / attack;
    if (t <= length) return 1;
    return 1 - (t - length) / release;
}

double NoteFreq(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Reverb::Reverb(double size) {
    const int combLengths[] = {1557, 1617, 1491, 1422};
    const int passLengths[] = {225, 556};
    for (int len : combLengths) {
        // `size` must leave each comb at least one sample, as process() indexes the buffer and
        // takes a modulo by its length.
        combs_.emplace_back(static_cast<size_t>(len * size), 0.0f);
        combPos_.push_back(0);
        combLow_.push_back(0);
    }
    for (int len : passLengths) {
        passes_.emplace_back(static_cast<size_t>(len), 0.0f);
        passPos_.push_back(0);
    }
}

double Reverb::process(double x) {
    double out = 0;
    for (size_t i = 0; i < combs_.size(); ++i) {
        std::vector<float>& buf = combs_[i];
        const float y = buf[combPos_[i]];
        combLow_[i] = static_cast<float>(y * 0.8 + combLow_[i] * 0.2);
        // Feedback below 1 makes the tail die away.
        buf[combPos_[i]] = static_cast<float>(x + combLow_[i] * 0.78);
        combPos_[i] = (combPos_[i] + 1) % buf.size();
        out += y;
    }
    out *= 0.25;
    for (size_t i = 0; i < passes_.size(); ++i) {
        std::vector<float>& buf = passes_[i];
        const float b = buf[passPos_[i]];
        const double y = -out * 0.5 + b;
        buf[passPos_[i]] = static_cast<float>(out + b * 0.5);
        passPos_[i] = (passPos_[i] + 1) % buf.size();
        out = y;
    }
    return out;
}

std::vector<int16_t> ToPcm(const std::vector<float>& samples, double peak) {
    // The tiny floor keeps a silent buffer from dividing by zero.
    float top = 1e-9f;
    for (float s : samples) top = std::max(top, std::fabs(s));
    const double gain = peak / top * 32767.0;
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double v = std::clamp(std::round(samples[i] * gain), -32768.0, 32767.0);
        out[i] = static_cast<int16_t>(v);
    }
    return out;
}

}  // namespace assets
