// A screenshot of a headless run read by structure: the mean colour, the lit part and the
// difference from another shot over a box. A pixel of a 640 x 1138 shot is a logical pixel.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/image.h"

namespace shottest {

struct Box {
    int x, y, w, h;
};

struct Rgb {
    double r = 0, g = 0, b = 0;
    double Light() const { return (r + g + b) / 3; }
};

class Shot {
public:
    bool Load(const std::string& path) { return pf::LoadImageFile(path, &image_); }
    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    Rgb At(int x, int y) const {
        const uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
        return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])};
    }
    Rgb Mean(Box b) const {
        Rgb sum;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                const Rgb p = At(x, y);
                sum.r += p.r, sum.g += p.g, sum.b += p.b;
            }
        const double n = static_cast<double>(b.w) * b.h;
        return {sum.r / n, sum.g / n, sum.b / n};
    }
    // The part of the box's pixels that are not black.
    double Lit(Box b) const {
        int lit = 0;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) lit += At(x, y).Light() > 8;
        return static_cast<double>(lit) / (static_cast<double>(b.w) * b.h);
    }
    // Mean absolute difference per channel over the box, 0..255.
    double Diff(const Shot& o, Box b) const {
        double sum = 0;
        for (int y = b.y; y < b.y + b.h; y += 2)
            for (int x = b.x; x < b.x + b.w; x += 2) {
                const Rgb p = At(x, y), q = o.At(x, y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
        const double n = static_cast<double>((b.w + 1) / 2) * ((b.h + 1) / 2) * 3;
        return sum / n;
    }

private:
    pf::Image image_;
};

}  // namespace shottest
