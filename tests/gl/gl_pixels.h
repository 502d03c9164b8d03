// Pixel checks for the GL tests: a read-back picture, colour comparison with a tolerance, and an
// optional PNG dump for looking at a failure (set TAMBLE_GL_TEST_PNG_DIR).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/render_device.h"
#include "platform/types.h"

namespace gltest {

inline std::string Text(pf::Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// A device's pixels, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // Column x, row y counted from the top.
    pf::Color4B at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel holding engine point (x, y) of a view with `scale` pixels per point.
    pf::Color4B atPoint(float x, float y, float scale = 1.0f) const {
        return at(static_cast<int>(x * scale), height - 1 - static_cast<int>(y * scale));
    }
};

inline Picture Read(pf::RenderDevice& device, pf::TargetId target, const char* debugName) {
    Picture picture;
    EXPECT_TRUE(device.readPixels(target, &picture.rgba, &picture.width, &picture.height));
    if (const char* dir = std::getenv("TAMBLE_GL_TEST_PNG_DIR")) {
        pf::Image image{picture.width, picture.height, picture.rgba};
        pf::SavePng(std::string(dir) + "/" + debugName + ".png", image);
    }
    return picture;
}

inline testing::AssertionResult Near(pf::Color4B actual, pf::Color4B expected, int tolerance = 2) {
    const int d[4] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b,
                      actual.a - expected.a};
    for (int v : d) {
        if (v > tolerance || v < -tolerance) {
            return testing::AssertionFailure()
                   << Text(actual) << " is not within " << tolerance << " of " << Text(expected);
        }
    }
    return testing::AssertionSuccess();
}

inline pf::Color4F ToFloat(pf::Color4B c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// The four corners of the rectangle x0..x1, y0..y1 (engine points) with the whole texture.
inline void Quad(float x0, float y0, float x1, float y1, pf::Color4B color, pf::Vertex out[4]) {
    out[0] = {x0, y0, 0, 1, color};
    out[1] = {x1, y0, 1, 1, color};
    out[2] = {x0, y1, 0, 0, color};
    out[3] = {x1, y1, 1, 0, color};
}

}  // namespace gltest
