/*
 * Converts sprite frames to the .ani byte layout and back. EncodeAni and DecodeAni walk the fields
 * in the same order, so a change to one must be mirrored in the other. Decoding moves a single
 * position through the bytes and stops at the first read that would pass the end.
 */
#include "ani_file.h"

#include <cstddef>

namespace assets {

namespace {

// The cast to unsigned keeps the bit pattern, so -2 is stored as FF FE.
void Put16(std::vector<uint8_t>* out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out->push_back(static_cast<uint8_t>(u >> 8));
    out->push_back(static_cast<uint8_t>(u & 0xFF));
}

}  // namespace

std::vector<uint8_t> EncodeAni(const std::vector<AniFrame>& frames) {
    std::vector<uint8_t> out;
    // The count is a signed 16-bit field, so the list must hold at most 32767 frames.
    Put16(&out, static_cast<int16_t>(frames.size()));
    for (const AniFrame& f : frames) {
        out.push_back(static_cast<uint8_t>((f.hasA ? 0x01 : 0) | (f.hasB ? 0x10 : 0)));
        for (int16_t v : {f.x, f.y, f.w, f.h, f.cx, f.cy}) Put16(&out, v);
        if (f.hasA)
            for (int16_t v : f.a) Put16(&out, v);
        if (f.hasB)
            for (int16_t v : f.b) Put16(&out, v);
    }
    return out;
}

// On failure *frames keeps the entries completed so far. Bytes after the last entry are ignored.
bool DecodeAni(const std::vector<uint8_t>& bytes, std::vector<AniFrame>* frames) {
    frames->clear();
    std::size_t pos = 0;
    auto get16 = [&](int16_t* v) {
        if (pos + 2 > bytes.size()) return false;
        *v = static_cast<int16_t>((bytes[pos] << 8) | bytes[pos + 1]);
        pos += 2;
        return true;
    };
    int16_t count = 0;
    if (!get16(&count) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        if (pos >= bytes.size()) return false;
        const uint8_t flags = bytes[pos++];
        AniFrame f;
        f.hasA = flags & 0x01;
        f.hasB = flags & 0x10;
        for (int16_t* v : {&f.x, &f.y, &f.w, &f.h, &f.cx, &f.cy})
            if (!get16(v)) return false;
        if (f.hasA)
            for (int16_t& v : f.a)
                if (!get16(&v)) return false;
        if (f.hasB)
            for (int16_t& v : f.b)
                if (!get16(&v)) return false;
        frames->push_back(f);
    }
    return true;
}

}  // namespace assets
