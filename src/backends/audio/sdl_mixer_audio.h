// The SDL2_mixer audio engine: one music stream and a fixed set of mixing channels for effects.
// SDL_mixer state is process-wide, so at most one engine exists at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace pf {

class SdlMixerAudio final : public AudioEngine {
public:
    static constexpr int kChannels = 32;

    // Opens the default output (44100 Hz, stereo, 1024-frame buffer). Null with `error` set when
    // there is no usable device or an engine is already open; the app then stays silent.
    static std::unique_ptr<SdlMixerAudio> Create(std::string* error);
    ~SdlMixerAudio() override;

    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // False while paused.
    bool isBackgroundMusicPlaying() override;
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    // Whether the sound started under `handle` is still on its channel.
    bool isEffectPlaying(unsigned handle) const;

private:
    SdlMixerAudio();
    // Null (logged once per path) when the file cannot be decoded.
    Mix_Chunk* chunkFor(const std::string& path);
    bool loadMusic(const std::string& path);
    void freeMusic();
    // The channel a handle names while its sound is the latest on it, else -1.
    int channelOf(unsigned handle) const;

    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> failed_;  // paths already reported missing
    std::vector<uint32_t> generation_;        // per channel, bumped on every start
};

}  // namespace pf
