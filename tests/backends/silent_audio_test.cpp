/*
 * Checks the audio engine that makes no sound but keeps the state a real one would have: music,
 * looping effects, preloaded files and volumes. With Record::kCalls each call also adds a line of
 * text to calls(); by default only the state is kept. Tests drive the engine directly and compare
 * lines or state, except for the last one, which goes through the globally installed engine.
 */
#include "backends/audio/silent_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SilentAudioTest, RecordsEveryCallAsOneLine) {
    pf::SilentAudio audio{pf::SilentAudio::Record::kCalls};
    audio.preloadEffect("sound/hit.mp3");
    audio.playBackgroundMusic("sound/bgm.mp3", true);
    audio.setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(audio.playEffect("sound/hit.mp3"), 1u);
    // Queries are recorded too, along with their answer, so the result can be ignored here and
    // checked in the list below.
    audio.isBackgroundMusicPlaying();
    audio.pauseBackgroundMusic();
    // Effect 1 was not looped and so is not live, yet the call still leaves its line.
    audio.stopEffect(1);
    audio.unloadEffect("sound/hit.mp3");
    // The match covers order and count, so an extra, missing or swapped line fails the test.
    EXPECT_THAT(
        audio.calls(),
        ElementsAre("preloadEffect sound/hit.mp3", "playBackgroundMusic sound/bgm.mp3 loop=1",
                    "setBackgroundMusicVolume 0.5", "playEffect sound/hit.mp3 loop=0 -> 1",
                    "isBackgroundMusicPlaying -> 1", "pauseBackgroundMusic", "stopEffect 1",
                    "unloadEffect sound/hit.mp3"));
    audio.clear();
    EXPECT_THAT(audio.calls(), IsEmpty());
}

// The engine of long runs keeps its state and no lines.
TEST(SilentAudioTest, ByDefaultRecordsNothingButKeepsTheState) {
    pf::SilentAudio audio;
    audio.playBackgroundMusic("sound/bgm.mp3", true);
    // Handles are counted even when nothing is recorded. Of the two effects only the first loops,
    // so it alone is live below.
    EXPECT_EQ(audio.playEffect("sound/hit.mp3", true), 1u);
    EXPECT_EQ(audio.playEffect("sound/hit.mp3"), 2u);
    EXPECT_THAT(audio.calls(), IsEmpty());
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_THAT(audio.liveEffects(), ElementsAre(1u));
}

TEST(SilentAudioTest, MusicPauseResumeStop) {
    pf::SilentAudio audio{pf::SilentAudio::Record::kCalls};
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Pausing nothing leaves nothing to resume.
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.musicPaused());

    audio.playBackgroundMusic("sound/bgm.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicPath(), "sound/bgm.mp3");
    EXPECT_FALSE(audio.musicLoops());

    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.musicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.musicPaused());

    audio.pauseBackgroundMusic();
    // Stopping must also clear the paused state, or the resume that follows would bring the track
    // back.
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.musicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "resume must not restart a stopped track";

    audio.playBackgroundMusic("sound/title.mp3", true);
    // Ends the track from outside, even though it was started as a loop. Its path can still be
    // read afterwards.
    audio.endMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicPath(), "sound/title.mp3");
}

TEST(SilentAudioTest, EffectHandlesIncreaseAndOnlyLoopsStayLive) {
    pf::SilentAudio audio{pf::SilentAudio::Record::kCalls};
    const unsigned once = audio.playEffect("sound/hit.mp3");
    const unsigned loopA = audio.playEffect("sound/wind.mp3", true);
    const unsigned loopB = audio.playEffect("sound/rain.mp3", true);
    EXPECT_EQ(once, 1u);
    EXPECT_EQ(loopA, 2u);
    EXPECT_EQ(loopB, 3u);
    // A refused effect gets 0 and uses up no number: the next handle below is 4, not 5.
    EXPECT_EQ(audio.playEffect(""), 0u);
    EXPECT_THAT(audio.liveEffects(), ElementsAre(loopA, loopB));

    audio.stopEffect(loopA);
    audio.stopEffect(loopA);  // already stopped: no effect
    // This handle was never given out; stopping it must leave the live loops as they are.
    audio.stopEffect(99);
    EXPECT_THAT(audio.liveEffects(), ElementsAre(loopB));

    const unsigned loopC = audio.playEffect("sound/wind.mp3", true);
    EXPECT_EQ(loopC, 4u) << "handles are never reused";
    audio.stopAllEffects();
    EXPECT_THAT(audio.liveEffects(), IsEmpty());
    EXPECT_EQ(audio.calls().back(), "stopAllEffects");
}

TEST(SilentAudioTest, UnloadStopsTheLoopsOfThatFileOnly) {
    pf::SilentAudio audio{pf::SilentAudio::Record::kCalls};
    audio.preloadEffect("sound/wind.mp3");
    audio.preloadEffect("sound/rain.mp3");
    audio.playEffect("sound/wind.mp3", true);
    const unsigned rain = audio.playEffect("sound/rain.mp3", true);
    audio.unloadEffect("sound/wind.mp3");
    EXPECT_THAT(audio.liveEffects(), ElementsAre(rain));
    // Unloading also takes the file off the preloaded list, while the other file stays on it.
    EXPECT_THAT(audio.preloadedEffects(), ElementsAre("sound/rain.mp3"));
}

TEST(SilentAudioTest, VolumesAreClampedButRecordedAsAsked) {
    struct Case {
        float asked;
        float kept;
        const char* line;
    };
    // The engine keeps the limited value but records the requested one: 1.5 is kept as 1.0, and
    // its line still says 1.5. A log therefore shows what the caller really asked for.
    const Case cases[] = {
        {0.25f, 0.25f, "setEffectsVolume 0.25"},
        {1.5f, 1.0f, "setEffectsVolume 1.5"},
        {-0.5f, 0.0f, "setEffectsVolume -0.5"},
    };
    for (const Case& c : cases) {
        pf::SilentAudio audio{pf::SilentAudio::Record::kCalls};
        audio.setEffectsVolume(c.asked);
        audio.setBackgroundMusicVolume(c.asked);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), c.kept) << c.line;
        EXPECT_FLOAT_EQ(audio.musicVolume(), c.kept) << c.line;
        // The effects volume is set first, so its line is at the front; the music line comes after
        // it.
        EXPECT_EQ(audio.calls().front(), c.line);
    }
}

TEST(SilentAudioTest, InstalledEngineReceivesTheCalls) {
    pf::SilentAudio audio{pf::SilentAudio::Record::kCalls};
    // The engine is a local object installed by pointer, so it must be taken out again before the
    // test returns.
    pf::AudioEngine::install(&audio);
    pf::AudioEngine::get().playEffect("sound/hit.mp3");
    pf::AudioEngine::install(nullptr);
    // With nothing installed, get() still gives an engine that can be called. The single line
    // below shows that this call did not reach the removed one.
    pf::AudioEngine::get().playEffect("sound/hit.mp3");
    EXPECT_THAT(audio.calls(), ElementsAre("playEffect sound/hit.mp3 loop=0 -> 1"));
}

}  // namespace
