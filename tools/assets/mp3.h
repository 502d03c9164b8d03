// MP3 encoding with LAME: constant bit rate with an Info tag (encoder delay and padding, for
// gapless loops), no ID3 tag.
#pragma once

#include <cstdint>
#include <vector>

namespace assets {

// `pcm` interleaved when `channels` is 2. Empty on failure.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& pcm, int channels, int sampleRate,
                               int kbps);

}  // namespace assets
