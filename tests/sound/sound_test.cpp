// The sound bank over the silent audio engine: names and paths, the sound option, the replay
// guards of sounds 3, 14 and 4, music pause and resume, unloading and vibration.
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/audio/silent_audio.h"
#include "core/globals.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/file_utils.h"
#include "platform/host.h"
#include "platform/log.h"
#include "support/record_env.h"
#include "util/util.h"

namespace {

// Drives a Sound bank against an engine that makes no noise but records each call as text, so
// tests compare lists of strings. Time comes from a virtual clock that moves only when a test
// advances it, which makes the replay guards exact to the millisecond. The engine, the host, the
// clock and the globals are shared by the program, so SetUp takes them over and TearDown hands
// them back.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::SetLogQuiet(true);
        ResetGlobals();
        // Starts far from 0 because ballTime starts at 0: near zero the first request could look
        // like a repeat and be dropped.
        pf::UseVirtualClock(1000000);
        pf::Host::get().reset();
        folder = testenv::MakeTempDir();
        pf::FileUtils::get().setResourceRoot(folder);
        // Installed before the bank is made, since the constructor already sets volumes on the
        // engine. The clear() below then removes the calls made during construction.
        pf::AudioEngine::install(&audio);
        g_Util = new CUtil();
        sound = new Sound();
        audio.clear();
    }
    void TearDown() override {
        // The bank goes first, while the engine and g_Util still exist. The engine is then
        // uninstalled before the audio member is destroyed, so no pointer to it remains.
        delete sound;
        delete g_Util;
        pf::AudioEngine::install(nullptr);
        pf::Host::get().reset();
        pf::UseWallClock();
        ResetGlobals();
    }
    std::string Path(const char* name, const char* ext = ".mp3") const {
        return folder + "sound/" + name + ext;
    }
    // The calls that start something: effects and music.
    std::vector<std::string> Plays() const {
        // Matches only at the start of the call, so the preload calls, which also contain a file
        // path, are not counted.
        std::vector<std::string> plays;
        for (const std::string& call : audio.calls())
            if (call.rfind("playEffect", 0) == 0 || call.rfind("playBackgroundMusic", 0) == 0)
                plays.push_back(call);
        return plays;
    }

    pf::SilentAudio audio{pf::SilentAudio::Record::kCalls};
    Sound* sound = nullptr;
    std::string folder;
};

TEST_F(SoundTest, StartsWithTheVolumesAndNothingLoaded) {
    // A second engine is used because the fixture's bank has already set the volumes on the first.
    pf::SilentAudio fresh;
    pf::AudioEngine::install(&fresh);
    Sound bank;
    EXPECT_FLOAT_EQ(fresh.effectsVolume(), 0.9f);
    EXPECT_FLOAT_EQ(fresh.musicVolume(), 0.6f);
    for (int i = 0; i < Sound::SOUND_MAX; ++i) {
        EXPECT_EQ(bank.handles[i], -1);
        EXPECT_STREQ(bank.names[i], "");
    }
    EXPECT_EQ(bank.ballTime, 0);
    // fresh ends with this test, so the fixture's engine must be back in place before TearDown.
    pf::AudioEngine::install(&audio);
}

TEST_F(SoundTest, LoadMakesTheFullPathAndPreloadsMusicOrEffect) {
    // Number 0 is the music and is preloaded as such; other numbers are effects. Load2 differs
    // from Load in the .ogg ending.
    sound->Load(0, "bg");
    sound->Load(3, "ball");
    sound->Load2(7, "boss_crash");
    EXPECT_EQ(sound->names[0], Path("bg"));
    EXPECT_EQ(sound->names[3], Path("ball"));
    EXPECT_EQ(sound->names[7], Path("boss_crash", ".ogg"));
    const std::vector<std::string> expected = {
        "preloadBackgroundMusic " + Path("bg"),
        "preloadEffect " + Path("ball"),
        "preloadEffect " + Path("boss_crash", ".ogg"),
    };
    EXPECT_EQ(audio.calls(), expected);
}

TEST_F(SoundTest, NamesThatDoNotFitAreRefused) {
    const std::string longest(39, 'a');  // "sound/" + 39 + ".mp3" fills 49 characters
    sound->Load(5, longest.c_str());
    EXPECT_EQ(sound->names[5], Path(longest.c_str()));
    // One letter more makes 50 characters and leaves no room for the end mark. The name is refused
    // whole, not cut, so the slot stays empty.
    sound->Load(6, (longest + "a").c_str());
    EXPECT_STREQ(sound->names[6], "");
    sound->Load(50, "ball");
    sound->Load(-1, "ball");
    sound->Load(8, nullptr);
    // Only the first, fitting name reached the engine; the bad numbers and the null name did not.
    EXPECT_EQ(audio.calls().size(), 1u);
}

TEST_F(SoundTest, PlayRunsEffectsOnceAndMusicLoopingAndKeepsTheHandle) {
    sound->Load(0, "bg");
    sound->Load(2, "shot");
    audio.clear();
    sound->Play(2, false);
    sound->Play(0, true);
    // The loop flag, not the number, decides between music and effect.
    sound->Play(2, true);  // an effect's file as the looping music
    const std::vector<std::string> expected = {
        "playEffect " + Path("shot") + " loop=0 -> 1",
        "playBackgroundMusic " + Path("bg") + " loop=1",
        "playBackgroundMusic " + Path("shot") + " loop=1",
    };
    EXPECT_EQ(Plays(), expected);
    EXPECT_EQ(sound->handles[2], 1);
    // Only effects give a handle. Music leaves -1 in its slot, and playing sound 2 as music did
    // not disturb the handle it had.
    EXPECT_EQ(sound->handles[0], -1);
}

TEST_F(SoundTest, UnknownOrUnloadedNumbersPlayNothing) {
    sound->Load(2, "shot");
    audio.clear();
    // 1 and 49 are valid slots with nothing loaded; -1, 50 and 1000 lie outside the table.
    for (int number : {-1, 1, 49, 50, 1000}) sound->Play(number, false);
    EXPECT_TRUE(Plays().empty());
}

TEST_F(SoundTest, TheSoundOptionSilencesEverythingUntilSwitchedOn) {
    sound->Load(0, "bg");
    sound->Load(3, "ball");
    audio.clear();
    g_GameOption[0] = 0;
    sound->Play(0, true);
    sound->Play(3, false);
    EXPECT_TRUE(Plays().empty());
    // If it did, the first sound after switching the option on could be swallowed.
    EXPECT_EQ(sound->ballTime, 0) << "a silenced request must not arm the guard";
    g_GameOption[0] = 1;
    sound->Play(0, true);
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_TRUE(audio.musicLoops());
    EXPECT_EQ(audio.musicPath(), Path("bg"));
}

TEST_F(SoundTest, GuardedSoundsDropRequestsTooSoonAfterTheLastAcceptedOne) {
    struct Case {
        // number is the sound asked for every everyMs milliseconds, requests times; heardAtMs
        // lists the moments it should really play.
        int number;
        int everyMs;
        int requests;
        std::vector<int> heardAtMs;
    };
    // The gap must exceed 100 ms for sounds 3 and 14, and 200 ms for sound 4. With requests every
    // 50 ms, sound 3 is dropped at 50 and 100 and heard at 150; 101 ms apart, each one is heard.
    // Sound 4 is still dropped at exactly 200. Dropped requests do not restart the wait.
    const Case cases[] = {
        {3, 50, 8, {0, 150, 300}},  {14, 50, 8, {0, 150, 300}},
        {4, 50, 11, {0, 250, 500}}, {3, 101, 3, {0, 101, 202}},
        {4, 200, 3, {0, 400}},      {2, 50, 4, {0, 50, 100, 150}},  // not guarded
    };
    for (const Case& c : cases) {
        // A fresh bank for each row, so the guard times of the row before cannot affect it.
        TearDown();
        SetUp();
        sound->Load(c.number, "fx");
        const int64_t start = pf::NowMilliseconds();
        std::vector<int> heard;
        for (int i = 0; i < c.requests; ++i) {
            // Whether a request was heard is told by the number of recorded plays growing.
            const size_t before = Plays().size();
            sound->Play(c.number, false);
            if (Plays().size() > before)
                heard.push_back(static_cast<int>(pf::NowMilliseconds() - start));
            pf::AdvanceVirtualMilliseconds(c.everyMs);
        }
        EXPECT_EQ(heard, c.heardAtMs) << "sound " << c.number << " every " << c.everyMs << " ms";
    }
}

TEST_F(SoundTest, EachGuardedSoundHasItsOwnClock) {
    sound->Load(3, "ball");
    sound->Load(14, "laser");
    audio.clear();
    sound->Play(3, false);
    sound->Play(14, false);
    pf::AdvanceVirtualMilliseconds(50);
    sound->Play(3, false);
    sound->Play(14, false);
    // Both first requests are heard although they come at the same moment; both repeats after 50
    // ms are dropped.
    EXPECT_EQ(Plays().size(), 2u);
}

TEST_F(SoundTest, PauseAndResumeOfTheMusic) {
    sound->Load(0, "bg");
    sound->Play(0, true);
    audio.clear();
    // Only number 0 is music, so pausing or resuming another number does nothing.
    sound->Pause(1);
    sound->Resume(1);
    EXPECT_TRUE(audio.calls().empty());
    sound->Pause(0);
    const std::vector<std::string> paused = {"stopBackgroundMusic", "pauseBackgroundMusic"};
    EXPECT_EQ(audio.calls(), paused);
    EXPECT_FALSE(audio.musicPlaying());
    audio.clear();
    sound->Resume(0);
    // Pausing has already stopped the track, so resuming plays the file again from its start.
    const std::vector<std::string> resumed = {"playBackgroundMusic " + Path("bg") + " loop=1"};
    EXPECT_EQ(audio.calls(), resumed);
    EXPECT_TRUE(audio.musicPlaying());
}

TEST_F(SoundTest, StopsAndUnloads) {
    sound->Load(0, "bg");
    sound->Load(9, "coin");
    sound->Load(13, "invadercrash");
    audio.clear();
    sound->Stop(0);
    sound->AllStop();
    sound->Unload(0);
    // Resume needs the name to start the track again.
    EXPECT_EQ(sound->names[0], Path("bg")) << "the music keeps its name";
    sound->Unload(9);
    EXPECT_STREQ(sound->names[9], "");
    // The music is only stopped; the engine is told to unload nothing but the coin effect.
    const std::vector<std::string> expected = {
        "stopBackgroundMusic", "stopBackgroundMusic", "stopAllEffects",
        "stopBackgroundMusic", "stopAllEffects",      "unloadEffect " + Path("coin"),
    };
    EXPECT_EQ(audio.calls(), expected);
    sound->UnloadAll();
    // Unlike Unload(0), this clears the music's name too.
    for (int i = 0; i < Sound::SOUND_MAX; ++i) EXPECT_STREQ(sound->names[i], "") << i;
    sound->Play(13, false);
    EXPECT_TRUE(Plays().empty());
}

TEST_F(SoundTest, VibrationFollowsItsOptionByte) {
    int vibrations = 0;
    pf::Host::get().provide("vibrate", "()V", [&](const std::vector<pf::HostValue>&) {
        ++vibrations;
        return pf::HostValue::Void();
    });
    sound->Vibrate();
    g_GameOption[2] = 0;
    sound->Vibrate();
    g_GameOption[0] = 0;
    g_GameOption[2] = 1;
    sound->Vibrate();  // the sound option has no say
    // The first call and the last one count; the middle one finds option 2 switched off.
    EXPECT_EQ(vibrations, 2);
    pf::Host::get().remove("vibrate", "()V");
    sound->Vibrate();  // a host without the method is skipped
}

}  // namespace
