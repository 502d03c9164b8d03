// Sound through the browser's Web Audio: the browser decodes the MP3 files itself, effects play
// as one-shot buffer sources and the music as a looping one, each group through its own gain.
// Browsers keep audio suspended until the page is touched; the first touch, click or key
// resumes it (music asked for before then starts from there).
#pragma once

#include <string>

#include "platform/audio.h"

namespace pf {

class WebAudio final : public AudioEngine {
public:
    // False (and logged) when the browser has no Web Audio; nothing then plays.
    static bool Available();
    WebAudio();
    ~WebAudio() override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    void setBackgroundMusicVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
};

}  // namespace pf
