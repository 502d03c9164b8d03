// The sprite-sheet description (.ani): a big-endian int16 frame count, then per frame a flags
// byte and six big-endian int16 (x, y, w, h, cx, cy), followed by block A (flags 0x01) and
// block B (flags 0x10) of four int16 each when present: 13, 21 or 29 bytes an entry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace assets {

struct AniFrame {
    int16_t x = 0, y = 0, w = 0, h = 0, cx = 0, cy = 0;
    bool hasA = false, hasB = false;
    std::array<int16_t, 4> a{};
    std::array<int16_t, 4> b{};
};

std::vector<uint8_t> EncodeAni(const std::vector<AniFrame>& frames);
// False when the bytes end inside an entry or the count is negative.
bool DecodeAni(const std::vector<uint8_t>& bytes, std::vector<AniFrame>* frames);

}  // namespace assets
