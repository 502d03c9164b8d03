// Sprite sheets for tests: a picture and its ".ani" description written into a folder, with the
// description's 16-bit values most significant byte first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image.h"

namespace sheettest {

struct FrameEntry {
    int x, y, w, h, cx, cy;
    std::vector<int> extraA = {};  // four values when present
    std::vector<int> extraB = {};
};

inline void Put16(std::vector<uint8_t>* out, int v) {
    const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
    out->push_back(static_cast<uint8_t>(u >> 8));
    out->push_back(static_cast<uint8_t>(u & 0xFF));
}

inline std::vector<uint8_t> Description(const std::vector<FrameEntry>& frames) {
    std::vector<uint8_t> out;
    Put16(&out, static_cast<int>(frames.size()));
    for (const FrameEntry& f : frames) {
        out.push_back(
            static_cast<uint8_t>((f.extraA.empty() ? 0 : 0x01) | (f.extraB.empty() ? 0 : 0x10)));
        for (int v : {f.x, f.y, f.w, f.h, f.cx, f.cy}) Put16(&out, v);
        for (int v : f.extraA) Put16(&out, v);
        for (int v : f.extraB) Put16(&out, v);
    }
    return out;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const size_t written = fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return written == bytes.size();
}

// An opaque picture of one colour.
inline bool WritePicture(const std::string& path, int w, int h, uint8_t r = 200, uint8_t g = 150,
                         uint8_t b = 100, uint8_t a = 255) {
    pf::Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
    return pf::SavePng(path, image);
}

// `name`.png of w x h and `name`.ani with the frames, in `folder` (ending in a separator).
inline bool WriteSheet(const std::string& folder, const std::string& name, int w, int h,
                       const std::vector<FrameEntry>& frames) {
    return WritePicture(folder + name + ".png", w, h) &&
           WriteBytes(folder + name + ".ani", Description(frames));
}

}  // namespace sheettest
