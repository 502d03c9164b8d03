// The silent audio engine: plays nothing and keeps the state a real engine would have; asked to,
// it records every call as one text line, so tests of higher layers can see what was asked of
// audio. Programs that run it for long (headless, no sound device) record nothing.
//
// Without a clock, a one-shot effect ends the moment it starts (it is recorded, never live);
// a looping effect stays live until it is stopped. Music plays until stopped or endMusic().
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"

namespace pf {

class SilentAudio final : public AudioEngine {
public:
    enum class Record { kNothing, kCalls };
    explicit SilentAudio(Record record = Record::kNothing) : keepCalls_(record == Record::kCalls) {}

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // False while paused, as with the SDL engine.
    bool isBackgroundMusicPlaying() override;
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    // Handles count up from 1; an empty path plays nothing and returns 0.
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    // Lines such as "playEffect sound/hit.mp3 loop=0 -> 3" or "pauseBackgroundMusic"; empty
    // unless made with Record::kCalls.
    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    // The track the music calls refer to ("" before any).
    const std::string& musicPath() const { return musicPath_; }
    bool musicPlaying() const { return musicPlaying_ && !musicPaused_; }
    bool musicPaused() const { return musicPlaying_ && musicPaused_; }
    bool musicLoops() const { return musicLoop_; }
    // The track reaching its end, as a one-shot track would.
    void endMusic();
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    // Looping effects started and not stopped, by handle.
    std::vector<unsigned> liveEffects() const;
    const std::set<std::string>& preloadedEffects() const { return preloaded_; }

private:
    struct Live {
        unsigned handle;
        std::string path;
    };
    void record(std::string line) { calls_.push_back(std::move(line)); }

    bool keepCalls_;
    std::vector<std::string> calls_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextHandle_ = 1;
    std::vector<Live> live_;
    std::set<std::string> preloaded_;
};

}  // namespace pf
