// The synthesised sounds: short clean effects that differ from each other, a loop of music of
// at least 30 seconds whose end runs into its start, and MP3 frames with a gapless Info tag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "catalogue.h"
#include "core/resource_list.h"
#include "mp3.h"
#include "sounds.h"
#include "synth.h"

namespace {

using assets::SoundData;

struct Features {
    double seconds = 0, peak = 0, crossings = 0;  // zero crossings per second
};

// Only the first channel is measured, stepping over the interleaved samples. The sound needs at
// least one frame: with none, the crossing rate would be 0 divided by 0.
Features Measure(const SoundData& s) {
    Features f;
    const size_t frames = s.samples.size() / s.channels;
    f.seconds = double(frames) / assets::kSampleRate;
    int cross = 0;
    for (size_t i = 0; i < frames; ++i) {
        const float v = s.samples[i * s.channels];
        f.peak = std::max(f.peak, double(std::fabs(v)));
        // Zero counts as positive, so a run of silence adds no crossings. A steady tone crosses
        // twice per cycle: 440 Hz gives about 880 crossings per second.
        if (i > 0 && (v >= 0) != (s.samples[(i - 1) * s.channels] >= 0)) ++cross;
    }
    f.crossings = cross / f.seconds;
    return f;
}

class Sounds : public ::testing::Test {
protected:
    // Synthesis runs once for the whole suite, and the tests share the results through the static
    // map, keyed by catalogue name. They should only read it, since a change would carry over to
    // later tests.
    static void SetUpTestSuite() {
        for (const auto& info : assets::Sounds())
            data_[info.name] = assets::SynthesizeSound(info.name);
    }
    static std::map<std::string, SoundData> data_;
};
std::map<std::string, SoundData> Sounds::data_;

TEST_F(Sounds, EveryEffectIsShortMonoAndStartsAndEndsInSilence) {
    for (const auto& info : assets::Sounds()) {
        if (info.name == resources::kMusic.name) continue;
        const SoundData& s = data_[info.name];
        ASSERT_EQ(s.channels, 1) << info.name;
        ASSERT_FALSE(s.samples.empty()) << info.name;
        const Features f = Measure(s);
        EXPECT_GT(f.seconds, 0.04) << info.name;
        EXPECT_LT(f.seconds, 2.0) << info.name;
        EXPECT_GT(f.peak, 0.05) << info.name;
        for (float v : s.samples) ASSERT_TRUE(std::isfinite(v)) << info.name;
        // The bound scales with the sound's own peak: a peak of 0.5 allows 0.005 at either end. A
        // larger first or last sample would be heard as a click.
        EXPECT_LT(std::fabs(s.samples.front()), 0.01 * f.peak) << info.name;
        EXPECT_LT(std::fabs(s.samples.back()), 0.01 * f.peak) << info.name;
    }
}

TEST_F(Sounds, NoTwoEffectsAreAlike) {
    std::vector<std::pair<std::string, Features>> all;
    for (const auto& info : assets::Sounds())
        if (info.name != resources::kMusic.name)
            all.push_back({info.name, Measure(data_[info.name])});
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Features &a = all[i].second, &b = all[j].second;
            // Two effects count as alike only when both length and crossing rate are close. Rates
            // of 1000 and 1020 differ by 20, under 3% of 1020 (30.6), so such a pair must differ
            // in length by 0.02 s or more.
            const bool sameLength = std::fabs(a.seconds - b.seconds) < 0.02;
            const bool samePitch =
                std::fabs(a.crossings - b.crossings) < 0.03 * std::max(a.crossings, b.crossings);
            EXPECT_FALSE(sameLength && samePitch) << all[i].first << " and " << all[j].first;
        }
}

TEST_F(Sounds, TheMusicIsAStereoLoopOfAtLeastThirtySecondsWithoutASeam) {
    const SoundData& bg = data_[resources::kMusic.name];
    ASSERT_EQ(bg.channels, 2);
    const size_t frames = bg.samples.size() / 2;
    EXPECT_GE(frames, size_t(30 * assets::kSampleRate));
    EXPECT_NEAR(double(frames) / assets::kSampleRate, assets::MusicLoopSeconds(), 0.01);
    for (int ch = 0; ch < 2; ++ch) {
        // The mean change between neighbouring frames is the yardstick for the jump from the last
        // frame back to the first. Each channel is checked alone, with its samples at 2 * i + ch,
        // so a seam in one side cannot hide behind the other.
        double step = 0;
        for (size_t i = 1; i < frames; ++i)
            step += std::fabs(bg.samples[2 * i + ch] - bg.samples[2 * (i - 1) + ch]);
        step /= frames - 1;
        const double seam = std::fabs(bg.samples[ch] - bg.samples[2 * (frames - 1) + ch]);
        EXPECT_LT(seam, 4 * step) << "channel " << ch;
    }
}

TEST(Mp3, FramesCarryAnInfoTagAndTheSameInputGivesTheSameBytes) {
    const SoundData coin = assets::SynthesizeSound("coin");
    const auto pcm = assets::ToPcm(coin.samples, 0.9);
    const auto a = assets::EncodeMp3(pcm, 1, assets::kSampleRate, 96);
    const auto b = assets::EncodeMp3(pcm, 1, assets::kSampleRate, 96);
    // This also guards the 200-byte slice taken below.
    ASSERT_GT(a.size(), 400u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], 0xFF);
    // An MPEG audio frame starts with eleven set bits: the whole first byte and the top three bits
    // of the second. The mask leaves out the version and layer bits that follow.
    EXPECT_EQ(a[1] & 0xE0, 0xE0);
    const std::string head(a.begin(), a.begin() + 200);
    EXPECT_NE(head.find("Info"), std::string::npos);
}

TEST(Pcm, ScalesToThePeakAndRounds) {
    // The loudest sample, 0.5, is brought to 1.0, a gain of 2. So 0.5 becomes 32767, and -0.25
    // becomes -0.5 * 32767 = -16383.5, which rounds away from zero to -16384.
    const auto pcm = assets::ToPcm({0.5f, -0.25f, 0.0f}, 1.0);
    EXPECT_EQ(pcm[0], 32767);
    EXPECT_EQ(pcm[1], -16384);
    EXPECT_EQ(pcm[2], 0);
}

}  // namespace
