// The 19 sounds of the sound bank, synthesised: 18 short effects and the looping tune "bg".
#pragma once

#include <string>
#include <vector>

namespace assets {

struct SoundData {
    int channels = 1;
    std::vector<float> samples;  // interleaved when stereo, 44.1 kHz
};

// By name as in the catalogue ("bg", "button", ...); empty for an unknown name.
SoundData SynthesizeSound(const std::string& name);
// The tune's loop length in seconds (its file holds exactly one loop).
double MusicLoopSeconds();

// Writes "sound/<name>.mp3" for every catalogue sound.
bool WriteSounds(const std::string& outDir);

}  // namespace assets
