/*
 * Synthesizes the game's sound effects and its looping tune from oscillators, noise and filters,
 * then encodes them as MP3 files. WriteSounds walks the sound catalogue and asks SynthesizeSound
 * for each name, which either runs one effect function or builds the music. Effects are mono
 * buffers computed sample by sample, mostly through Render, with state kept in objects the lambdas
 * capture. The tune turns note lists into mono tracks with Play, pans them into a stereo buffer
 * with Mix, and folds its tail back onto the start. The channel count, 1 or 2, later tells
 * WriteSounds which encoding settings to use.
 */
#include "sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "catalogue.h"
#include "core/resource_list.h"
#include "generator.h"
#include "mp3.h"
#include "synth.h"

namespace assets {

namespace {

using Samples = std::vector<float>;

// `seconds` of mono sound from a per-sample function of time.
Samples Render(double seconds, const std::function<double(double)>& f) {
    // The function is called once per sample in rising time order. Effects depend on this, because
    // their captured oscillators, noise and filters advance by one step per call.
    const int n = static_cast<int>(seconds * kSampleRate);
    Samples out(n);
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(f(i / double(kSampleRate)));
    return out;
}

// A short fade at both ends so no effect starts or stops with a click.
void Edges(Samples* s, double in = 0.002, double out = 0.01) {
    // Bounding both loops by the buffer length keeps very short sounds in range, and a fade that
    // rounds to zero samples skips its loop, so there is no division by zero. The first and last
    // samples become exactly 0.
    const int a = static_cast<int>(in * kSampleRate), b = static_cast<int>(out * kSampleRate);
    const int n = static_cast<int>(s->size());
    for (int i = 0; i < std::min(a, n); ++i) (*s)[i] *= float(i) / a;
    for (int i = 0; i < std::min(b, n); ++i) (*s)[n - 1 - i] *= float(i) / b;
}

// The length does not grow, so any reverb still ringing at the end is cut off. Callers therefore
// render some spare time after their last note: StarSound starts its last note at 0.24 s of 0.8 s.
Samples AddReverb(Samples s, double wet, double size = 1.0) {
    Reverb rv(size);
    for (float& v : s) v = static_cast<float>(v + wet * rv.process(v));
    return s;
}

// A bell-like note: a sine with two soft partials, decaying.
double Bell(double t, double f, double decay) {
    // Lets callers schedule a note by passing the time minus its start; before that moment it adds
    // nothing.
    if (t < 0) return 0;
    const double env = Pluck(t, 0.003, decay);
    // The upper partials carry an extra decay, so the tone grows purer as it rings. With decay
    // 0.18 their added time constants are 0.072 s and 0.045 s. The ratio 3.01 puts the top partial
    // slightly off the harmonic.
    return env * (std::sin(2 * M_PI * f * t) +
                  0.3 * std::sin(2 * M_PI * 2 * f * t) * std::exp(-t / (decay * 0.4)) +
                  0.12 * std::sin(2 * M_PI * 3.01 * f * t) * std::exp(-t / (decay * 0.25)));
}

Samples Button() {
    Osc o;
    return Render(0.09, [&](double t) {
        // Rises from 880 to 1380 Hz in the first 15 ms, then holds.
        const double f = 880 + 500 * std::min(t / 0.015, 1.0);
        return Pluck(t, 0.002, 0.022) * (0.8 * o.next(f, Wave::kSine));
    });
}

Samples Shot() {
    Osc a, b;
    Noise n(7);
    OnePole hp, lp;
    return Render(0.24, [&](double t) {
        // Sweeps up exponentially from 520 Hz to 520 * 2.7 = 1404 Hz within 0.12 s; the min holds
        // it there afterwards.
        const double f = 520 * std::pow(2.7, std::min(t / 0.12, 1.0));
        const double tone =
            lp.lowpass(a.next(f, Wave::kSquare) * 0.5 + b.next(f * 1.5, Wave::kSine), 3500);
        const double air = hp.highpass(n.next(), 2500) * Pluck(t, 0.005, 0.05);
        return Pluck(t, 0.004, 0.07) * 0.7 * tone + 0.35 * air;
    });
}

Samples Ball() {
    return Render(0.07, [&](double t) {
        const double env = Pluck(t, 0.0015, 0.014);
        return env * (std::sin(2 * M_PI * 1760 * t) + 0.4 * std::sin(2 * M_PI * 2640 * t));
    });
}

Samples Bomb() {
    Noise n(11);
    Svf f;
    Osc thump;
    return Render(0.9, [&](double t) {
        // The filter closes as the blast fades: 3400 Hz at the start, about 1377 Hz after 0.12 s,
        // approaching 200 Hz.
        const double cutoff = 200 + 3200 * std::exp(-t / 0.12);
        const double noise = f.process(n.next(), cutoff, 0.9) * Pluck(t, 0.003, 0.26);
        const double low =
            thump.next(40 + 80 * std::exp(-t / 0.08), Wave::kSine) * Pluck(t, 0.002, 0.22);
        return 0.9 * noise + 0.9 * low;
    });
}

// Notes (start, length, midi) played with a soft square-triangle voice.
Samples Melody(double seconds, const std::vector<std::array<double, 3>>& notes, double decay,
               bool vibrato) {
    Samples out(static_cast<size_t>(seconds * kSampleRate), 0.0f);
    for (const auto& note : notes) {
        Osc a, b, lfo;
        OnePole lp;
        const double f0 = NoteFreq(static_cast<int>(note[2]));
        const int start = static_cast<int>(note[0] * kSampleRate);
        // Runs past the written length to leave room for the release. A 0.9 s note with decay 0.25
        // asks for 1.65 s; started at 0.7 s in a 1.9 s buffer, it is stopped by the loop's bound
        // instead.
        const int len = static_cast<int>((note[1] + decay * 3) * kSampleRate);
        for (int i = 0; i < len && start + i < int(out.size()); ++i) {
            const double t = i / double(kSampleRate);
            // The vibrato depth grows from nothing to 0.6 % over the first quarter second, so the
            // attack stays in tune.
            const double vib =
                vibrato ? 1 + 0.006 * lfo.next(5.5, Wave::kSine) * std::min(t * 4, 1.0) : 1;
            const double env = Gate(t, note[1], 0.006, decay) * (0.75 + 0.25 * std::exp(-t / 0.1));
            const double v =
                0.55 * a.next(f0 * vib, Wave::kTriangle) + 0.25 * b.next(f0 * vib, Wave::kSquare);
            // Adding instead of assigning lets release tails and chords overlap.
            out[start + i] += static_cast<float>(env * lp.lowpass(v, 2600));
        }
    }
    return out;
}

Samples GameOver() {
    auto s =
        Melody(1.9, {{0.0, 0.2, 67}, {0.22, 0.2, 64}, {0.44, 0.2, 60}, {0.7, 0.9, 57}}, 0.25, true);
    // Must have the same duration as the melody above, because the loop below indexes both buffers
    // with one counter.
    auto low = Melody(1.9, {{0.7, 0.9, 45}, {0.7, 0.9, 52}}, 0.3, false);
    for (size_t i = 0; i < s.size(); ++i) s[i] += 0.5f * low[i];
    return AddReverb(s, 0.25);
}

Samples Clear() {
    const int notes[] = {72, 76, 79, 84};
    Samples s = Render(1.7, [&](double t) {
        double v = 0;
        // Four rising notes start 85 ms apart, the last at 0.255 s; the same four then sound
        // together at 0.38 s.
        for (int k = 0; k < 4; ++k) v += 0.5 * Bell(t - k * 0.085, NoteFreq(notes[k]), 0.18);
        for (int m : {72, 76, 79, 84}) v += 0.28 * Bell(t - 0.38, NoteFreq(m), 0.55);
        return v;
    });
    return AddReverb(s, 0.35);
}

Samples BossCrash() {
    Noise n(21);
    Svf f;
    Osc low;
    return Render(1.1, [&](double t) {
        const double burst =
            f.process(n.next(), 900 + 2500 * std::exp(-t / 0.1), 1.2) * Pluck(t, 0.002, 0.3);
        const double body =
            low.next(30 + 60 * std::exp(-t / 0.15), Wave::kSine) * Pluck(t, 0.002, 0.35);
        double metal = 0;
        // Higher partials die sooner, as in struck metal: the time constant is about 0.47 s at 320
        // Hz but 0.12 s at 1213 Hz.
        for (double m : {320.0, 467.0, 891.0, 1213.0})
            metal += std::sin(2 * M_PI * m * t) * std::exp(-t / (0.5 * 300 / m));
        return 0.8 * burst + 0.9 * body + 0.18 * metal * Pluck(t, 0.001, 0.4);
    });
}

Samples BossMove() {
    Noise n(5);
    OnePole lp;
    return Render(0.55, [&](double t) {
        double v = 0;
        for (double at : {0.0, 0.24}) {
            // Each of the two thuds runs on its own clock, so the second repeats the first 0.24 s
            // later.
            const double u = t - at;
            if (u < 0) continue;
            v += std::sin(2 * M_PI * (45 + 50 * std::exp(-u / 0.05)) * u) * Pluck(u, 0.003, 0.09);
        }
        return 0.9 * v + 0.3 * lp.lowpass(n.next(), 300) * Pluck(t, 0.003, 0.2);
    });
}

Samples Coin() {
    Osc o;
    OnePole lp;
    return Render(0.32, [&](double t) {
        const double f = t < 0.07 ? NoteFreq(83) : NoteFreq(88);
        // Full level through the first note; the decay starts at 1.0 exactly when the pitch
        // changes, so the level does not jump.
        const double env = t < 0.07 ? 1.0 : std::exp(-(t - 0.07) / 0.08);
        return env * lp.lowpass(o.next(f, Wave::kSquare), 5000) * 0.6;
    });
}

Samples CoinPlus() {
    const int notes[] = {88, 91, 95, 100};
    return AddReverb(Render(0.65,
                            [&](double t) {
                                double v = 0;
                                for (int k = 0; k < 4; ++k)
                                    v += Bell(t - k * 0.075, NoteFreq(notes[k]), 0.09);
                                return 0.5 * v;
                            }),
                     0.25);
}

Samples Count() {
    return Render(
        0.16, [&](double t) { return Gate(t, 0.08, 0.004, 0.06) * std::sin(2 * M_PI * 880 * t); });
}

Samples Skull() {
    Osc o, lfo;
    Svf f;
    return Render(0.65, [&](double t) {
        // The pitch drops from 520 Hz towards 110 Hz, with a 14 Hz wobble of 8 % on top.
        const double base = 110 + 410 * std::exp(-t / 0.18);
        const double wob = 1 + 0.08 * lfo.next(14, Wave::kSine);
        const double v =
            f.process(o.next(base * wob, Wave::kSaw), 400 + 1800 * std::exp(-t / 0.2), 3.0);
        return Gate(t, 0.5, 0.01, 0.12) * v * 0.9;
    });
}

Samples InvaderCrash() {
    Noise n(3);
    Svf band;
    Osc pop;
    return Render(0.28, [&](double t) {
        // The return value is ignored on purpose: this call advances the filter, and band() then
        // reads the band-pass output for the same sample. It has to run before that read.
        band.process(n.next(), 2200, 2.0);
        const double crunch = band.band() * Pluck(t, 0.001, 0.05);
        const double tone =
            pop.next(660 * std::exp(-t / 0.12), Wave::kTriangle) * Pluck(t, 0.002, 0.06);
        const double spark = std::sin(2 * M_PI * 2093 * t) * Pluck(t - 0.02, 0.002, 0.04);
        return 0.8 * crunch + 0.6 * tone + 0.25 * spark;
    });
}

Samples Laser() {
    Osc o, lfo;
    Svf f;
    return Render(0.38, [&](double t) {
        // The pitch falls from 1820 Hz towards 220 Hz, and the filter cutoff follows at 2.5 times
        // the pitch, from 4550 Hz to 550 Hz.
        const double freq = 220 + 1600 * std::exp(-t / 0.08);
        const double v = f.process(
            o.next(freq * (1 + 0.02 * lfo.next(30, Wave::kSine)), Wave::kSaw), freq * 2.5, 4.0);
        return Pluck(t, 0.003, 0.12) * v;
    });
}

Samples Lightning() {
    Noise n(9), crackle(77);
    OnePole hp, lp;
    return Render(1.2, [&](double t) {
        // Sparse bright crackles over a swelling low rumble.
        const double c = crackle.next();
        // Passes only the rare noise peaks above 0.985 and triples them, which leaves isolated
        // clicks between stretches of zero.
        const double impulse = std::fabs(c) > 0.985 ? c * 3 : 0;
        const double crack = hp.highpass(impulse + 0.3 * n.next(), 1800) * Pluck(t, 0.002, 0.18);
        // This takes a second value from n for the same sample, after the crack took one.
        // Reordering or removing either draw changes the noise the other receives.
        const double rumble = lp.lowpass(n.next(), 180) * 4 * Pluck(t - 0.05, 0.08, 0.35);
        return 0.7 * crack + 0.8 * rumble;
    });
}

Samples PlusBall() {
    Osc a, b, lfo;
    return AddReverb(Render(0.5,
                            [&](double t) {
                                // Climbs two octaves, from 330 to 1320 Hz, in 0.3 s and then stays
                                // there.
                                const double f = 330 * std::pow(4.0, std::min(t / 0.3, 1.0));
                                const double vib = 1 + 0.015 * lfo.next(8, Wave::kSine);
                                const double env = Gate(t, 0.32, 0.01, 0.15);
                                const double v =
                                    a.next(f * vib, Wave::kSine) +
                                    (t > 0.06 ? 0.5 * b.next(f * 1.5 * vib, Wave::kTriangle) : 0);
                                return env * 0.6 * v;
                            }),
                     0.2);
}

Samples StarSound() {
    const int notes[] = {96, 91, 100, 96, 103};
    return AddReverb(Render(0.8,
                            [&](double t) {
                                double v = 0;
                                for (int k = 0; k < 5; ++k)
                                    v += Bell(t - k * 0.06, NoteFreq(notes[k]), 0.12);
                                return 0.4 * v;
                            }),
                     0.4);
}

Samples Warning() {
    Osc o;
    OnePole lp;
    return Render(0.85, [&](double t) {
        // Counts 100 ms steps and alternates the pitch: even steps sound 880 Hz, odd ones 698.5
        // Hz, so t = 0.25 falls in step 2 and gives 880.
        const int step = static_cast<int>(t / 0.1);
        const double f = step % 2 ? 698.5 : 880;
        // The cosine completes one cycle per step, so the level peaks at each pitch change and
        // dips to 0.6 halfway through.
        const double env = Gate(t, 0.72, 0.01, 0.1) * (0.8 + 0.2 * std::cos(t * 2 * M_PI * 10));
        return env * 0.6 * lp.lowpass(o.next(f, Wave::kSquare), 2400);
    });
}

// --- The tune ---

constexpr double kBpm = 112;
// Music holds one chord root and one lead row per bar, so a change here needs both tables changed
// to match.
constexpr int kBars = 16;
// 60 / 112 / 2 is about 0.268 s, which makes a bar about 2.143 s.
constexpr double kEighth = 60.0 / kBpm / 2;
constexpr double kBar = kEighth * 8;

// Start and length are in seconds, already converted from eighths; velocity is a plain multiplier
// on the voice's output.
struct Note {
    double start, length;
    int midi;
    double velocity;
};

// Equal-power panning: pan runs from -1 (left) to 1 (right), and the squares of both gains add up
// to gain squared. Pan 0 gives each side about 0.707 of the gain. The buffer is interleaved, so it
// holds half as many frames as samples; the shorter of the two inputs sets how much is mixed.
void Mix(Samples* stereo, const Samples& mono, double gain, double pan) {
    const double l = std::cos((pan + 1) * M_PI / 4) * gain,
                 r = std::sin((pan + 1) * M_PI / 4) * gain;
    const size_t frames = std::min(stereo->size() / 2, mono.size());
    for (size_t i = 0; i < frames; ++i) {
        (*stereo)[2 * i] += static_cast<float>(mono[i] * l);
        (*stereo)[2 * i + 1] += static_cast<float>(mono[i] * r);
    }
}

// Renders the notes one after another with a single voice object, summing them where they overlap.
// A voice supplies begin(), called before each note, and operator(), called once per sample with
// the time since that note began. The tail is extra time after the written length for the release,
// and whatever passes the buffer's end is dropped.
template <typename Voice>
Samples Play(size_t frames, const std::vector<Note>& notes, double tail, Voice voice) {
    Samples out(frames, 0.0f);
    for (const Note& n : notes) {
        const int start = static_cast<int>(n.start * kSampleRate);
        const int len = static_cast<int>((n.length + tail) * kSampleRate);
        voice.begin();
        for (int i = 0; i < len && start + i < static_cast<int>(frames); ++i)
            out[start + i] += static_cast<float>(n.velocity * voice(i / double(kSampleRate), n));
    }
    return out;
}

// Begin() restarts the oscillators but not the low-pass, whose state carries over between notes.
// The gate closes at 90 % of the length, which separates repeated notes, and the vibrato reaches
// full depth after a third of a second.
struct LeadVoice {
    Osc a, b, lfo;
    OnePole lp;
    void begin() { a.reset(), b.reset(), lfo.reset(); }
    double operator()(double t, const Note& n) {
        const double f =
            NoteFreq(n.midi) * (1 + 0.004 * lfo.next(5, Wave::kSine) * std::min(t * 3, 1.0));
        const double env = Gate(t, n.length * 0.9, 0.008, 0.12) * (0.7 + 0.3 * std::exp(-t / 0.15));
        return env *
               lp.lowpass(0.6 * a.next(f, Wave::kPulse25) + 0.5 * b.next(f, Wave::kTriangle), 3000);
    }
};

// The envelope ignores the note's length, so length and tail only decide where the decay is cut
// off.
struct PluckVoice {
    Osc a;
    void begin() { a.reset(); }
    double operator()(double t, const Note& n) {
        return Pluck(t, 0.003, 0.12) * a.next(NoteFreq(n.midi), Wave::kSine);
    }
};

struct BassVoice {
    Osc a, b;
    OnePole lp;
    void begin() { a.reset(), b.reset(); }
    double operator()(double t, const Note& n) {
        const double f = NoteFreq(n.midi);
        const double env =
            Gate(t, n.length * 0.85, 0.005, 0.05) * (0.65 + 0.35 * std::exp(-t / 0.12));
        return env * lp.lowpass(a.next(f, Wave::kTriangle) + 0.4 * b.next(f * 2, Wave::kSine), 900);
    }
};

// Two saws detuned by 0.3 % either way beat slowly: around 220 Hz they differ by about 1.3 Hz.
// Different starting phases keep them from beginning each note in step. The slow attack and
// release let chords blend across bar lines.
struct PadVoice {
    Osc a, b;
    OnePole lp;
    void begin() { a.reset(0.3), b.reset(0.7); }
    double operator()(double t, const Note& n) {
        const double f = NoteFreq(n.midi);
        const double env = Gate(t, n.length, 0.35, 0.45);
        return env *
               lp.lowpass(a.next(f * 1.003, Wave::kSaw) + b.next(f * 0.997, Wave::kSaw), 1100);
    }
};

Samples Drums(size_t frames) {
    Samples out(frames, 0.0f);
    // Adds one drum hit at a given second, passing the function the time since the hit began and
    // stopping at the buffer's end.
    auto hit = [&](double at, double seconds, const std::function<double(double)>& f) {
        const int start = static_cast<int>(at * kSampleRate);
        const int len = static_cast<int>(seconds * kSampleRate);
        for (int i = 0; i < len && start + i < static_cast<int>(frames); ++i)
            out[start + i] += static_cast<float>(f(i / double(kSampleRate)));
    };
    // Shared by the snare and hi-hat hits, so successive hits get different stretches of noise and
    // do not sound like copies.
    Noise noise(99);
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * kBar;
        // Bars 8 to 11, counted from 0, are thinned out; Music uses the same range, so the two
        // tests must stay alike.
        const bool breakdown = bar >= 8 && bar < 12;
        for (int e = 0; e < 8; ++e) {
            const double at = t0 + e * kEighth;
            // The first eighth always has a kick. Outside the breakdown there is another on eighth
            // 4, and odd bars add one on eighth 5.
            const bool kick = e == 0 || (!breakdown && (e == 4 || (e == 5 && bar % 2 == 1)));
            if (kick)
                hit(at, 0.3, [](double t) {
                    // The phase is the integral of a falling pitch, 45 + 75 * exp(-t / 0.04) Hz,
                    // so the kick glides smoothly from 120 Hz down to 45 Hz.
                    return std::sin(2 * M_PI * (45 * t + 75 * 0.04 * (1 - std::exp(-t / 0.04)))) *
                           Pluck(t, 0.002, 0.12);
                });
            if (!breakdown && (e == 2 || e == 6)) {
                Svf band;
                hit(at, 0.25, [&](double t) {
                    band.process(noise.next(), 1800, 1.0);
                    return 1.4 * band.band() * Pluck(t, 0.002, 0.07) +
                           0.3 * std::sin(2 * M_PI * 190 * t) * Pluck(t, 0.001, 0.04);
                });
            }
            OnePole hp;
            // The last eighth of an odd bar gets a longer hit with a slower decay, which leads
            // into the next bar.
            const bool open = e == 7 && bar % 2 == 1;
            hit(at, open ? 0.2 : 0.06, [&](double t) {
                return hp.highpass(noise.next(), 7000) * Pluck(t, 0.001, open ? 0.09 : 0.018) *
                       (e % 2 ? 0.35 : 0.5);
            });
        }
    }
    return out;
}

// Builds note lists bar by bar, renders each as a mono track, mixes them with the drums, adds
// reverb and wraps the result into a seamless loop. Reverb must come before the wrap so that its
// tail is folded back too.
SoundData Music() {
    // Chords by bar: C G Am F | C G F G | Am F C G | F G C G.
    const int roots[kBars] = {0, 7, 9, 5, 0, 7, 5, 7, 9, 5, 0, 7, 5, 7, 0, 7};
    // Roots are semitones above C. The voicings stay between MIDI notes 57 and 67, so the pad
    // moves little from chord to chord; a root not listed falls back to C.
    auto chord = [](int root) -> std::array<int, 3> {
        switch (root) {
            case 7:
                return {59, 62, 67};  // G/B
            case 9:
                return {57, 60, 64};  // Am
            case 5:
                return {57, 60, 65};  // F/A
            default:
                return {60, 64, 67};  // C
        }
    };
    // The lead: per bar, (eighth, length in eighths, note).
    const std::vector<std::vector<std::array<int, 3>>> lead = {
        {{0, 2, 76}, {2, 2, 79}, {4, 1, 81}, {5, 1, 79}, {6, 2, 76}},
        {{0, 2, 74}, {2, 2, 79}, {4, 3, 74}, {7, 1, 71}},
        {{0, 2, 72}, {2, 1, 76}, {3, 1, 72}, {4, 2, 69}, {6, 2, 72}},
        {{0, 3, 69}, {3, 1, 72}, {4, 2, 77}, {6, 2, 76}},
        {{0, 2, 76}, {2, 2, 79}, {4, 2, 84}, {6, 2, 81}},
        {{0, 2, 79}, {2, 1, 81}, {3, 1, 79}, {4, 4, 74}},
        {{0, 2, 77}, {2, 2, 76}, {4, 2, 72}, {6, 2, 69}},
        {{0, 4, 71}, {4, 2, 74}, {6, 2, 79}},
        {{0, 4, 72}, {4, 4, 76}},
        {{0, 4, 77}, {4, 2, 76}, {6, 2, 72}},
        {{0, 4, 79}, {4, 2, 76}, {6, 2, 72}},
        {{0, 6, 74}, {6, 2, 71}},
        {{0, 2, 81}, {2, 2, 77}, {4, 2, 72}, {6, 2, 77}},
        {{0, 2, 79}, {2, 2, 74}, {4, 2, 71}, {6, 2, 74}},
        {{0, 3, 76}, {3, 1, 79}, {4, 4, 84}},
        {{0, 2, 79}, {2, 2, 74}, {4, 2, 71}, {6, 2, 67}},
    };
    std::vector<Note> leadNotes, arp, bass, pad;
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * kBar;
        const bool breakdown = bar >= 8 && bar < 12;
        for (const auto& n : lead[bar])
            leadNotes.push_back({t0 + n[0] * kEighth, n[1] * kEighth, n[2], breakdown ? 0.7 : 1.0});
        const auto ch = chord(roots[bar]);
        for (int m : ch) pad.push_back({t0, kBar, m, 0.33});
        // Indexes into the chord's three notes. For C, raised an octave, the bar plays 72, 76, 79,
        // 76, 72, 79, 76, 79.
        const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e)
            arp.push_back({t0 + e * kEighth, kEighth, ch[order[e]] + 12, breakdown ? 0.8 : 0.55});
        // Roots above 5 drop an octave to keep the bass low: C gives 36, F 41, G 31 and A 33.
        const int root = 36 + roots[bar] - (roots[bar] > 5 ? 12 : 0);
        // Pairs of eighth and semitones above the root. The breakdown keeps only eighths 0 and 4,
        // and the note on 4 lasts two eighths.
        const int pattern[][2] = {{0, 0}, {2, 0}, {3, 7}, {4, 0}, {6, 12}};
        for (const auto& p : pattern)
            if (!breakdown || p[0] == 0 || p[0] == 4)
                bass.push_back(
                    {t0 + p[0] * kEighth, kEighth * (p[0] == 4 ? 2 : 1), root + p[1], 1.0});
    }
    const double loop = kBars * kBar;
    // The 3 s beyond the loop hold releases and reverb. This must stay shorter than the loop
    // itself, about 34.3 s, or the folding below would write past the loop's end.
    const size_t frames = static_cast<size_t>((loop + 3.0) * kSampleRate);
    Samples mix(frames * 2, 0.0f);
    Mix(&mix, Play(frames, leadNotes, 0.2, LeadVoice{}), 0.30, -0.1);
    Mix(&mix, Play(frames, arp, 0.4, PluckVoice{}), 0.16, 0.45);
    Mix(&mix, Play(frames, bass, 0.1, BassVoice{}), 0.42, 0.0);
    Mix(&mix, Play(frames, pad, 0.5, PadVoice{}), 0.10, -0.45);
    Mix(&mix, Drums(frames), 0.36, 0.05);
    // Room: a reverb per side, then the tail beyond the loop folded onto its start so the
    // file loops without a seam.
    Reverb left(1.0), right(1.07);
    for (size_t i = 0; i < frames; ++i) {
        mix[2 * i] = static_cast<float>(mix[2 * i] + 0.22 * left.process(mix[2 * i]));
        mix[2 * i + 1] = static_cast<float>(mix[2 * i + 1] + 0.22 * right.process(mix[2 * i + 1]));
    }
    const size_t loopFrames = static_cast<size_t>(loop * kSampleRate);
    // The first frame after the loop is added to frame 0, the next to frame 1, so what rings past
    // the end is heard under the beginning when the tune repeats.
    for (size_t i = loopFrames; i < frames; ++i) {
        mix[2 * (i - loopFrames)] += mix[2 * i];
        mix[2 * (i - loopFrames) + 1] += mix[2 * i + 1];
    }
    // Drops the folded part, which would otherwise play a second time at the end.
    mix.resize(loopFrames * 2);
    return {2, mix};
}

}  // namespace

double MusicLoopSeconds() {
    return kBars * kBar;
}

// Finds the generator by name. The music returns before Edges, since a fade would leave a dip at
// the loop point; effects are faded last, after any reverb. An unknown name yields empty samples,
// which WriteSounds treats as an error.
SoundData SynthesizeSound(const std::string& name) {
    using namespace resources;
    if (name == kMusic.name) return Music();
    static const std::pair<int, Samples (*)()> effects[] = {
        {SOUND_BUTTON, Button},
        {SOUND_SHOT, Shot},
        {SOUND_BALL, Ball},
        {SOUND_BOMB, Bomb},
        {SOUND_GAMEOVER, GameOver},
        {SOUND_CLEAR, Clear},
        {SOUND_BOSS_CRASH, BossCrash},
        {SOUND_BOSS_MOVE, BossMove},
        {SOUND_COIN, Coin},
        {SOUND_COINPLUS, CoinPlus},
        {SOUND_COUNT, Count},
        {SOUND_SKULL, Skull},
        {SOUND_INVADERCRASH, InvaderCrash},
        {SOUND_LASER, Laser},
        {SOUND_LIGHTING, Lightning},
        {SOUND_PLUSBALL, PlusBall},
        {SOUND_STAR, StarSound},
        {SOUND_WARNING, Warning},
    };
    for (const auto& e : effects)
        if (name == SoundName(e.first)) {
            Samples s = e.second();
            Edges(&s);
            return {1, s};
        }
    return {};
}

// Stops at the first failure and returns false; files written before that stay on disk.
bool WriteSounds(const std::string& outDir) {
    const std::string dir = outDir + "/sound";
    if (!MakeDirs(dir)) return false;
    for (const SoundInfo& info : Sounds()) {
        const SoundData data = SynthesizeSound(info.name);
        if (data.samples.empty()) {
            std::fprintf(stderr, "tamble-assets: no sound named %s\n", info.name.c_str());
            return false;
        }
        // Only the tune is stereo, so the channel count is enough to choose its level and encoder
        // setting.
        const bool music = data.channels == 2;
        const std::vector<uint8_t> mp3 = EncodeMp3(ToPcm(data.samples, music ? 0.8 : 0.89),
                                                   data.channels, kSampleRate, music ? 128 : 96);
        if (mp3.empty()) {
            std::fprintf(stderr, "tamble-assets: cannot encode %s\n", info.name.c_str());
            return false;
        }
        if (!WriteBytes(dir + "/" + info.name + ".mp3", mp3)) return false;
    }
    return true;
}

}  // namespace assets
