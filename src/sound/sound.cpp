/*
 * Keeps a full path for each sound number and passes requests on to the audio engine. Load and
 * Load2 go through LoadPath, which fills the slot in `names` that Play and Unload read later. An
 * empty slot plays nothing, so a sound must be loaded before it is played. Play also obeys the
 * sound option and thins out three sounds that come in quick bursts.
 */
#include "sound/sound.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "platform/audio.h"
#include "platform/file_utils.h"
#include "platform/host.h"
#include "platform/log.h"
#include "util/util.h"

namespace {

constexpr int MUSIC = 0;
constexpr int SOUND_BALL = 3;
constexpr int SOUND_BOMB = 4;
constexpr int SOUND_LASER = 14;

bool ValidNumber(int number) {
    return number >= 0 && number < Sound::SOUND_MAX;
}

}  // namespace

Sound::Sound() : ballTime(0), laserTime(0), bombTime(0) {
    pf::AudioEngine& audio = pf::AudioEngine::get();
    audio.setEffectsVolume(0.9f);
    audio.setBackgroundMusicVolume(0.6f);
    for (int i = 0; i < SOUND_MAX; ++i) handles[i] = -1;
    memset(names, 0, sizeof names);
}

void Sound::Load(int number, const char* name) {
    LoadPath(number, name, "sound/%s.mp3");
}

void Sound::Load2(int number, const char* name) {
    LoadPath(number, name, "sound/%s.ogg");
}

void Sound::LoadPath(int number, const char* name, const char* format) {
    if (!ValidNumber(number) || !name) return;
    char relative[RELATIVE_LEN];
    const int n = snprintf(relative, sizeof relative, format, name);
    // snprintf returns the full length even when it cuts the text, so 50 or more means it did not
    // fit. With `sound/` and a four-letter ending, 39 characters are left for the name.
    if (n < 0 || n >= RELATIVE_LEN) {
        pf::Log("sound: name too long for sound %d: %s", number, name);
        return;
    }
    const std::string full = pf::FileUtils::get().fullPathForFilename(relative);
    if (full.size() >= NAME_LEN) {
        pf::Log("sound: path too long for sound %d: %s", number, full.c_str());
        return;
    }
    memcpy(names[number], full.c_str(), full.size() + 1);
    if (number == MUSIC) {
        pf::AudioEngine::get().preloadBackgroundMusic(names[number]);
    } else {
        pf::AudioEngine::get().preloadEffect(names[number]);
    }
}

void Sound::Play(int number, bool loop) {
    // This comes before the clock is touched, so a request refused here does not start the guard
    // time.
    if (!ValidNumber(number) || names[number][0] == '\0' || g_GameOption[0] == 0) return;

    // A dropped request is not delayed: only the plays that pass the guard are heard.
    int64_t* last = nullptr;
    int64_t guard = 0;
    if (number == SOUND_BALL) {
        last = &ballTime, guard = GUARD_SHORT_MS;
    } else if (number == SOUND_LASER) {
        last = &laserTime, guard = GUARD_SHORT_MS;
    } else if (number == SOUND_BOMB) {
        last = &bombTime, guard = GUARD_BOMB_MS;
    }
    if (last) {
        const int64_t now = g_Util ? g_Util->_TimeGetTime() : 0;
        // A ball sound accepted at 1000 blocks one at 1100 and lets one at 1101 through. Dropped
        // requests leave the time alone, so a steady stream is still heard at intervals.
        if (*last != 0 && now - *last < guard) return;
        *last = now;
    }

    pf::AudioEngine& audio = pf::AudioEngine::get();
    if (loop) {
        audio.playBackgroundMusic(names[number], true);
    } else {
        handles[number] = static_cast<int>(audio.playEffect(names[number], false));
    }
}

void Sound::Stop(int) {
    pf::AudioEngine::get().stopBackgroundMusic();
}

void Sound::AllStop() {
    pf::AudioEngine::get().stopBackgroundMusic();
    pf::AudioEngine::get().stopAllEffects();
}

void Sound::Pause(int flag) {
    if (flag != 0) return;
    pf::AudioEngine::get().stopBackgroundMusic();
    pf::AudioEngine::get().pauseBackgroundMusic();
}

void Sound::Resume(int flag) {
    if (flag != 0) return;
    // Going through Play keeps the music silent while the sound option is off.
    Play(MUSIC, true);
}

void Sound::Unload(int number) {
    if (!ValidNumber(number)) return;
    pf::AudioEngine& audio = pf::AudioEngine::get();
    // The music keeps its name, so it can be played again without a new Load; an effect loses its
    // name below.
    if (number == MUSIC) {
        audio.stopBackgroundMusic();
        return;
    }
    // Stops every playing effect, not just this number's.
    audio.stopAllEffects();
    if (names[number][0] != '\0') audio.unloadEffect(names[number]);
    names[number][0] = '\0';
}

void Sound::UnloadAll() {
    AllStop();
    memset(names, 0, sizeof names);
}

void Sound::Vibrate() {
    if (g_GameOption[2] == 0) return;
    pf::Host::get().call("vibrate", "()V");
}
