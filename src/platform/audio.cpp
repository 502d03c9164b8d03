#include "platform/audio.h"

namespace pf {

namespace {

class NullAudio final : public AudioEngine {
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

NullAudio g_null;
AudioEngine* g_engine = &g_null;

}  // namespace

AudioEngine& AudioEngine::get() {
    return *g_engine;
}

void AudioEngine::install(AudioEngine* engine) {
    g_engine = engine ? engine : &g_null;
}

}  // namespace pf
