// The audio engine: one looping music track and any number of short effects. Paths are
// resource-relative or absolute. The app installs a backend; without one every call is silent.
#pragma once

#include <string>

namespace pf {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The installed engine (a silent one until the app sets another).
    static AudioEngine& get();
    // Not owned; nullptr puts the silent engine back.
    static void install(AudioEngine* engine);

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // 0..1

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns a handle for stopEffect; 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
};

// The engine that does nothing: what plays while no backend is installed, and the base of
// engines that watch only some calls.
class NullAudio : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() override { return false; }
    void setBackgroundMusicVolume(float) override {}
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}
};

}  // namespace pf
