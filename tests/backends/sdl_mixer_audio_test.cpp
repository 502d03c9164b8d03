// Runs SDL_mixer on SDL's dummy output, which mixes without a sound card.
#include "backends/audio/sdl_mixer_audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/temp_dir.h"
#include "platform/file_utils.h"
#include "platform/log.h"

namespace {

using backends_test::TempDir;

// WAV numbers are little-endian, so the low byte goes first whatever the machine uses: 0x1234
// becomes 34 12.
void Put16(std::string* out, uint16_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>(v >> 8));
}

// The low half goes first as well: 0x00010002 becomes 02 00 01 00.
void Put32(std::string* out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// One second of a quiet 440 Hz tone, 16-bit mono PCM.
bool WriteToneWav(const std::string& path) {
    const uint32_t rate = 22050;
    std::string samples;
    // The sample goes through int16_t first, because converting a negative double straight to an
    // unsigned type is undefined. A sample of -1 is then stored as FF FF.
    for (uint32_t i = 0; i < rate; ++i)
        Put16(&samples, static_cast<uint16_t>(static_cast<int16_t>(
                            1000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate))));
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data header, then the samples. One second is 22050 * 2 = 44100 bytes, so the value
    // is 44136.
    Put32(&wav, static_cast<uint32_t>(36 + samples.size()));
    wav += "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    Put32(&wav, 16);
    Put16(&wav, 1);  // PCM
    Put16(&wav, 1);  // mono
    Put32(&wav, rate);
    // Bytes per second: 22050 frames of 2 bytes give 44100. The next two fields, 2 bytes per frame
    // and 16 bits per sample, must agree with it.
    Put32(&wav, rate * 2);
    Put16(&wav, 2);
    Put16(&wav, 16);
    wav += "data";
    Put32(&wav, static_cast<uint32_t>(samples.size()));
    wav += samples;
    std::ofstream file(path, std::ios::binary);
    file << wav;
    return static_cast<bool>(file);
}

// A file that cannot be opened gives no lines, just as an empty log does.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        // SDL picks its driver when audio is opened, so this must be set before Create.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(WriteToneWav(dir_.file("tone.wav")));
        ASSERT_TRUE(WriteToneWav(dir_.file("other.wav")));
        // Lets the tests name sounds by relative path, such as "tone.wav".
        pf::FileUtils::get().setResourceRoot(dir_.path());
        pf::SetLogQuiet(true);
        pf::SetLogFile(dir_.file("log.txt"));
        std::string error;
        audio_ = pf::SdlMixerAudio::Create(&error);
        ASSERT_TRUE(audio_) << error;
    }
    void TearDown() override {
        // Only one engine may exist at a time, so this one must be gone before the next SetUp
        // creates another.
        audio_.reset();
        pf::SetLogFile("");
        pf::SetLogQuiet(false);
        pf::FileUtils::get().setResourceRoot("./");
    }
    std::vector<std::string> logLines() const { return ReadLines(dir_.file("log.txt")); }

    TempDir dir_;
    std::unique_ptr<pf::SdlMixerAudio> audio_;
};

TEST_F(SdlMixerAudioTest, WithoutADeviceCreateFailsWithAReason) {
    // The engine from SetUp must be closed first, or Create would fail for that reason and not
    // because of the driver. The next SetUp selects the dummy driver again.
    audio_.reset();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_EQ(pf::SdlMixerAudio::Create(&error), nullptr);
    EXPECT_NE(error.find("audio"), std::string::npos) << error;
}

TEST_F(SdlMixerAudioTest, OnlyOneEngineAtATime) {
    std::string error;
    EXPECT_EQ(pf::SdlMixerAudio::Create(&error), nullptr);
    EXPECT_FALSE(error.empty());
    // The reset cannot be left to the assignment below: Create runs before the old pointer is
    // replaced, and would still find an engine open.
    audio_.reset();
    audio_ = pf::SdlMixerAudio::Create(&error);
    ASSERT_TRUE(audio_) << "closing must release the device: " << error;
    EXPECT_NE(audio_->playEffect("tone.wav", true), 0u);
}

TEST_F(SdlMixerAudioTest, AStaleHandleDoesNotStopTheNewerSoundOnItsChannel) {
    // Looped, so that the one-second tone cannot end by itself between the checks.
    const unsigned first = audio_->playEffect("tone.wav", true);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(audio_->isEffectPlaying(first));
    audio_->stopEffect(first);
    EXPECT_FALSE(audio_->isEffectPlaying(first));

    // The freed channel is the first free one, so the next sound takes it.
    const unsigned second = audio_->playEffect("other.wav", true);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    // The old handle stands for a channel that now plays another sound. Stopping by channel alone
    // would silence the newer one, so the handle has to be compared too.
    audio_->stopEffect(first);
    EXPECT_TRUE(audio_->isEffectPlaying(second));
    EXPECT_FALSE(audio_->isEffectPlaying(first));
    audio_->stopEffect(second);
    EXPECT_FALSE(audio_->isEffectPlaying(second));
}

TEST_F(SdlMixerAudioTest, EveryChannelBusyGivesZeroAndStopAllFreesThem) {
    std::vector<unsigned> handles;
    // Looping sounds keep their channels, so after kChannels of them none is free. The next call
    // then returns 0, which is not a valid handle.
    for (int i = 0; i < pf::SdlMixerAudio::kChannels; ++i) {
        handles.push_back(audio_->playEffect("tone.wav", true));
        ASSERT_NE(handles.back(), 0u) << i;
    }
    EXPECT_EQ(audio_->playEffect("tone.wav", true), 0u);
    audio_->stopAllEffects();
    for (unsigned handle : handles) EXPECT_FALSE(audio_->isEffectPlaying(handle));
    EXPECT_NE(audio_->playEffect("tone.wav", true), 0u);
}

TEST_F(SdlMixerAudioTest, MissingFilesLogOnceAndPlayNothing) {
    EXPECT_EQ(audio_->playEffect("sound/none.mp3"), 0u);
    EXPECT_EQ(audio_->playEffect("sound/none.mp3", true), 0u);
    audio_->preloadEffect("sound/none.mp3");
    audio_->playBackgroundMusic("sound/none-bgm.mp3", true);
    audio_->playBackgroundMusic("sound/none-bgm.mp3", true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    const std::vector<std::string> lines = logLines();
    // Five calls name two missing files, and each file is logged once. Playing and preloading the
    // same effect share one report.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(dir_.file("sound/none.mp3")), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("none-bgm.mp3"), std::string::npos) << lines[1];
}

TEST_F(SdlMixerAudioTest, UnloadStopsTheSoundsOfThatFile) {
    const unsigned tone = audio_->playEffect("tone.wav", true);
    const unsigned other = audio_->playEffect("other.wav", true);
    // Unloading goes by file, so it has to find the channels that play this file and leave the
    // others alone.
    audio_->unloadEffect("tone.wav");
    EXPECT_FALSE(audio_->isEffectPlaying(tone));
    EXPECT_TRUE(audio_->isEffectPlaying(other));
    // Loads again on demand.
    EXPECT_NE(audio_->playEffect("tone.wav", true), 0u);
}

TEST_F(SdlMixerAudioTest, MusicPauseResumeStop) {
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->playBackgroundMusic(dir_.file("tone.wav"), true);  // absolute path
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->pauseBackgroundMusic();
    // Paused music does not count as playing, though it can still be resumed.
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    // Another track replaces the first.
    audio_->playBackgroundMusic("other.wav", false);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SdlMixerAudioTest, VolumesMapOntoTheMixerRange) {
    struct Case {
        float volume;
        int mixer;
    };
    // The volume is limited to 0..1 and scaled to the mixer's maximum of 128: 0.5 gives 64, and
    // 2.0 gives 128. NAN needs care because its comparisons are false, so a plain range check can
    // let it through.
    const Case cases[] = {{0.0f, 0}, {0.5f, 64}, {1.0f, 128}, {2.0f, 128}, {-1.0f, 0}, {NAN, 0}};
    for (const Case& c : cases) {
        audio_->setBackgroundMusicVolume(c.volume);
        audio_->setEffectsVolume(c.volume);
        // A volume of -1 makes SDL_mixer return the current value without changing it.
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer) << c.volume;
        // Looks at the last channel, which would show a setter that reaches only the first ones.
        EXPECT_EQ(Mix_Volume(pf::SdlMixerAudio::kChannels - 1, -1), c.mixer) << c.volume;
    }
}

}  // namespace
