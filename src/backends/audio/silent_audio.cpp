/*
 * Follows what would be playing without producing sound: flags describe the single music track,
 * and a list holds the looping effects. When recording is on, the engine calls also append a text
 * line with their arguments as given, while the state keeps volumes clamped. No file is opened, so
 * a missing path behaves like an existing one.
 */
#include "backends/audio/silent_audio.h"

#include <algorithm>
#include <cstdio>

namespace pf {

namespace {

// NaN fails the first comparison and becomes 0, as in the SDL engine.
float Clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

std::string VolumeLine(const char* name, float volume) {
    char line[64];
    // The value is logged before clamping, and %g drops trailing zeros: 1.50 is written as "1.5".
    snprintf(line, sizeof line, "%s %g", name, static_cast<double>(volume));
    return line;
}

}  // namespace

void SilentAudio::preloadBackgroundMusic(const std::string& path) {
    if (keepCalls_) record("preloadBackgroundMusic " + path);
    // A new path replaces the current track and so ends it, as loading does in the SDL engine; the
    // same path leaves playback alone.
    if (path != musicPath_) {
        musicPlaying_ = musicPaused_ = false;
        musicPath_ = path;
    }
}

void SilentAudio::playBackgroundMusic(const std::string& path, bool loop) {
    if (keepCalls_) record("playBackgroundMusic " + path + (loop ? " loop=1" : " loop=0"));
    musicPath_ = path;
    musicLoop_ = loop;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void SilentAudio::stopBackgroundMusic() {
    if (keepCalls_) record("stopBackgroundMusic");
    musicPlaying_ = musicPaused_ = false;
}

void SilentAudio::pauseBackgroundMusic() {
    if (keepCalls_) record("pauseBackgroundMusic");
    // A pause counts only while a track is playing, so none is left pending when there is no
    // music.
    if (musicPlaying_) musicPaused_ = true;
}

void SilentAudio::resumeBackgroundMusic() {
    if (keepCalls_) record("resumeBackgroundMusic");
    musicPaused_ = false;
}

bool SilentAudio::isBackgroundMusicPlaying() {
    const bool playing = musicPlaying();
    if (keepCalls_)
        record(playing ? "isBackgroundMusicPlaying -> 1" : "isBackgroundMusicPlaying -> 0");
    return playing;
}

// Not recorded, since it stands for an event inside the engine rather than a request to it. The
// path and loop flag are kept.
void SilentAudio::endMusic() {
    musicPlaying_ = musicPaused_ = false;
}

void SilentAudio::setBackgroundMusicVolume(float volume) {
    if (keepCalls_) record(VolumeLine("setBackgroundMusicVolume", volume));
    musicVolume_ = Clamp01(volume);
}

void SilentAudio::preloadEffect(const std::string& path) {
    if (keepCalls_) record("preloadEffect " + path);
    preloaded_.insert(path);
}

unsigned SilentAudio::playEffect(const std::string& path, bool loop) {
    // An empty path uses up no number: playing "a", "" and "b" in turn on a new engine returns 1,
    // 0 and 2.
    const unsigned handle = path.empty() ? 0 : nextHandle_++;
    if (keepCalls_)
        record("playEffect " + path + (loop ? " loop=1 -> " : " loop=0 -> ") +
               std::to_string(handle));
    // One-shots get a handle but no entry here, so stopping one later finds nothing to remove.
    if (handle != 0 && loop) live_.push_back({handle, path});
    return handle;
}

void SilentAudio::stopEffect(unsigned handle) {
    if (keepCalls_) record("stopEffect " + std::to_string(handle));
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [handle](const Live& e) { return e.handle == handle; }),
                live_.end());
}

void SilentAudio::stopAllEffects() {
    if (keepCalls_) record("stopAllEffects");
    // nextHandle_ carries on from where it was, so handles from before the stop are not given out
    // again right after it.
    live_.clear();
}

void SilentAudio::unloadEffect(const std::string& path) {
    if (keepCalls_) record("unloadEffect " + path);
    preloaded_.erase(path);
    // As with a real engine, unloading stops what still plays it.
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [&path](const Live& e) { return e.path == path; }),
                live_.end());
}

void SilentAudio::setEffectsVolume(float volume) {
    if (keepCalls_) record(VolumeLine("setEffectsVolume", volume));
    effectsVolume_ = Clamp01(volume);
}

// Handles come out in the order the effects were started, because entries are appended and removal
// keeps their order.
std::vector<unsigned> SilentAudio::liveEffects() const {
    std::vector<unsigned> handles;
    handles.reserve(live_.size());
    for (const Live& e : live_) handles.push_back(e.handle);
    return handles;
}

}  // namespace pf
