// Sound (g_Sound): the sound bank over the audio engine.
#pragma once

class Sound {
public:
    Sound() = default;
};
