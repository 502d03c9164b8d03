// Plain value types of the engine layer.
#pragma once

#include <cstdint>

namespace pf {

struct Vec2 {
    float x = 0, y = 0;
};

struct Size {
    float width = 0, height = 0;
};

// Engine points, origin bottom-left, y up.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// Blend factors carry the GLES2 enum values so that callers can name them without GL headers.
enum BlendFactor : uint32_t {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSrcColor = 0x0300,
    kBlendOneMinusSrcColor = 0x0301,
    kBlendSrcAlpha = 0x0302,
    kBlendOneMinusSrcAlpha = 0x0303,
    kBlendDstAlpha = 0x0304,
    kBlendOneMinusDstAlpha = 0x0305,
    kBlendDstColor = 0x0306,
    kBlendOneMinusDstColor = 0x0307,
};

struct BlendFunc {
    uint32_t src = kBlendOne;
    uint32_t dst = kBlendOneMinusSrcAlpha;  // textures hold premultiplied alpha
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

constexpr BlendFunc kBlendAlphaPremultiplied{kBlendOne, kBlendOneMinusSrcAlpha};
constexpr BlendFunc kBlendAlphaNonPremultiplied{kBlendSrcAlpha, kBlendOneMinusSrcAlpha};
constexpr BlendFunc kBlendAdditive{kBlendSrcAlpha, kBlendOne};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * o: o is applied first.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
};

}  // namespace pf
