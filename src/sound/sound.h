// Sound (g_Sound): the sound bank over the audio engine. Sound 0 is the looping background
// music; 1..49 are effects. Sounds 3, 14 and 4 are guarded against piling up.
#pragma once

#include <cstdint>

class Sound {
public:
    static constexpr int SOUND_MAX = 50;
    static constexpr int NAME_LEN = 250;            // full path with its terminating zero
    static constexpr int RELATIVE_LEN = 50;         // "sound/<name>.mp3" with its terminating zero
    static constexpr int64_t GUARD_SHORT_MS = 101;  // sounds 3 and 14
    static constexpr int64_t GUARD_BOMB_MS = 201;   // sound 4

    // Effects at 0.9, music at 0.6.
    Sound();

    // "sound/<name>.mp3" made a full path and preloaded (number 0 as music). A name that does
    // not fit leaves the slot as it was.
    void Load(int number, const char* name);
    // The same with "sound/<name>.ogg".
    void Load2(int number, const char* name);
    // Nothing when the number has no file or the sound option is off. loop plays the file as
    // the looping music, whatever the number.
    void Play(int number, bool loop);
    // Stops the music (the system passes 0 only).
    void Stop(int number);
    void AllStop();
    // flag 0: stop the music and pause it; other flags do nothing.
    void Pause(int flag);
    // flag 0: the music again from its start; other flags do nothing.
    void Resume(int flag);
    void Unload(int number);
    void UnloadAll();
    // The host's "vibrate" when the vibration option is on.
    void Vibrate();

    int handles[SOUND_MAX];  // audio engine handle of each number's latest effect; -1 none
    char names[SOUND_MAX][NAME_LEN];
    // Clock (ms) of the last accepted play of sounds 3, 14 and 4; 0 never.
    int64_t ballTime;
    int64_t laserTime;
    int64_t bombTime;

private:
    void LoadPath(int number, const char* name, const char* format);
};
