// An audio engine that only counts the effects asked of it, by path, for tests that need no
// audio backend.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"

namespace testenv {

class CountingAudio : public pf::AudioEngine {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() override { return false; }
    void setBackgroundMusicVolume(float) override {}
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string& path, bool) override {
        played.push_back(path);
        return static_cast<unsigned>(played.size());
    }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}

    std::vector<std::string> played;
};

}  // namespace testenv
