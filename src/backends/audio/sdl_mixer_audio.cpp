/*
 * Plays one music stream and up to 32 overlapping effects through SDL_mixer, whose device, music
 * slot and channel table are global to the process. Create opens the device for a single engine at
 * a time, and the destructor gives everything back. Effects are loaded on first use into a cache
 * keyed by path and started on a free channel. The caller gets a handle that stops matching once a
 * later sound starts on the same channel.
 */
#include "backends/audio/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

#include "platform/file_utils.h"
#include "platform/log.h"

namespace pf {

namespace {

// SDL_mixer has one device, one music stream and one channel table per process.
bool g_open = false;

// Handle layout: low 8 bits = channel + 1 (so never 0), high 24 bits = the channel's generation.
constexpr unsigned kChannelBits = 8;
// Counters wrap inside the 24 bits a handle has left, so the stored value can be compared directly
// with the handle shifted down by kChannelBits.
constexpr uint32_t kGenerationMask = 0xFFFFFFu;
static_assert(SdlMixerAudio::kChannels < (1 << kChannelBits) - 1, "channel must fit the handle");

// ALSA writes its own lines to standard error, eight of them when there is no sound card; the
// failure reaches the log once through Create's error, ALSA's detail only with --verbose.
void AlsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogVerbose("audio: ALSA %s: %s", function ? function : "", text);
}

int ToMixVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // also NaN
    if (volume >= 1.0f) return MIX_MAX_VOLUME;
    return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Create(std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (g_open) return fail("an audio engine is already open");
    // Installed before the device is opened, since that is when ALSA probes the cards and reports
    // what it cannot find.
    snd_lib_error_set_handler(AlsaError);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("no audio device: ") + SDL_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The message is copied before the subsystem shuts down, because later SDL calls may
        // replace the shared error text.
        std::string why = std::string("cannot open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    const int got = Mix_Init(wanted);
    // WAV needs no decoder, so a missing one only loses those formats.
    if ((got & wanted) != wanted)
        Log("audio: decoders missing (mp3 %s, ogg %s): %s", (got & MIX_INIT_MP3) ? "ok" : "no",
            (got & MIX_INIT_OGG) ? "ok" : "no", Mix_GetError());
    // SDL_mixer starts with 8 channels; the table must have kChannels entries to match
    // generation_, which is indexed by channel number.
    Mix_AllocateChannels(kChannels);
    g_open = true;
    return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio());
}

SdlMixerAudio::SdlMixerAudio() : generation_(kChannels, 0) {}

SdlMixerAudio::~SdlMixerAudio() {
    // Sounds are halted before their samples are freed, and the samples are freed while the device
    // is still open. g_open is cleared last, after which Create can succeed again.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

// Asking for the loaded track again keeps the stream as it is. Any other path frees the current
// track first, which stops it even if the new file then fails to load. A failed path is tried
// again on each call but logged only when it first enters failed_, a set shared with effects.
bool SdlMixerAudio::loadMusic(const std::string& path) {
    if (music_ && path == musicPath_) return true;
    freeMusic();
    const std::string full = FileUtils::get().fullPathForFilename(path);
    music_ = Mix_LoadMUS(full.c_str());
    if (!music_) {
        if (failed_.insert(path).second)
            Log("audio: cannot load music %s: %s", full.c_str(), Mix_GetError());
        return false;
    }
    musicPath_ = path;
    return true;
}

void SdlMixerAudio::freeMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
}

// Preloading a different track stops the one that is playing, because there is only one music
// slot.
void SdlMixerAudio::preloadBackgroundMusic(const std::string& path) {
    loadMusic(path);
}

void SdlMixerAudio::playBackgroundMusic(const std::string& path, bool loop) {
    if (!loadMusic(path)) return;
    // For music the count is the number of plays, so 1 means once; for effects in playEffect it is
    // the number of repeats, so once is 0.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        Log("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlMixerAudio::stopBackgroundMusic() {
    Mix_HaltMusic();
}

void SdlMixerAudio::pauseBackgroundMusic() {
    Mix_PauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

bool SdlMixerAudio::isBackgroundMusicPlaying() {
    // SDL_mixer still counts paused music as playing, so the pause has to be asked for separately.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudio::setBackgroundMusicVolume(float volume) {
    Mix_VolumeMusic(ToMixVolume(volume));
}

// The cache is keyed by the path as given, not the resolved one, and keeps ownership of the chunk
// it returns. Failures are not cached, so a file that appears later can still load.
Mix_Chunk* SdlMixerAudio::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    const std::string full = FileUtils::get().fullPathForFilename(path);
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) {
        if (failed_.insert(path).second)
            Log("audio: cannot load effect %s: %s", full.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlMixerAudio::preloadEffect(const std::string& path) {
    chunkFor(path);
}

unsigned SdlMixerAudio::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;  // every channel busy
    uint32_t& generation = generation_[static_cast<size_t>(channel)];
    // The first sound on channel 2 gets generation 1 and the handle (1 << 8) | 3 = 259; the next
    // one there gets 515, and 259 no longer matches.
    generation = (generation + 1) & kGenerationMask;
    return (generation << kChannelBits) | static_cast<unsigned>(channel + 1);
}

// Reverses the packing in playEffect: 259 gives 3 - 1 = channel 2 and generation 1. Handle 0 gives
// channel -1 and is rejected. A handle still matches after its sound has ended, until the channel
// is reused, which is why isEffectPlaying also asks the mixer.
int SdlMixerAudio::channelOf(unsigned handle) const {
    const int channel = static_cast<int>(handle & ((1u << kChannelBits) - 1)) - 1;
    if (channel < 0 || channel >= kChannels) return -1;
    if (generation_[static_cast<size_t>(channel)] != (handle >> kChannelBits)) return -1;
    return channel;
}

void SdlMixerAudio::stopEffect(unsigned handle) {
    const int channel = channelOf(handle);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlMixerAudio::isEffectPlaying(unsigned handle) const {
    const int channel = channelOf(handle);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlMixerAudio::unloadEffect(const std::string& path) {
    // Forgetting an earlier failure lets the next failed load of this path be logged again, even
    // when no chunk was ever cached.
    failed_.erase(path);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A channel must not keep mixing freed samples.
    for (int channel = 0; channel < kChannels; ++channel)
        if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    // Channel -1 addresses all channels at once; the music volume is separate and stays as it was.
    Mix_Volume(-1, ToMixVolume(volume));
}

}  // namespace pf
