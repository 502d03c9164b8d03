/*
 * Draws lines, outlines and filled polygons straight through the render device. Each call converts
 * its colour to premultiplied bytes, builds vertices in a shared scratch buffer and hands them to
 * Emit. The draw colour and line width persist between calls, while the solid shapes take their
 * colour as an argument.
 */
#include "platform/primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/director.h"
#include "platform/render_device.h"

namespace pf {

namespace {

struct DrawState {
    Color4F color;
    float lineWidth = 1;
    std::vector<Vertex> scratch;  // keeps its capacity between calls
};

DrawState& State() {
    static DrawState state;
    return state;
}

// Clamps first, so out-of-range values do not wrap; 0.5 gives 127.5, which rounds to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
}

// Without a device or vertices the call is silently dropped.
void Emit(Primitive kind, const std::vector<Vertex>& vertices) {
    RenderDevice* device = Director::get().device();
    if (!device || vertices.empty()) return;
    device->drawPrimitive(kind, vertices.data(), static_cast<int>(vertices.size()),
                          State().lineWidth, kBlendAlphaPremultiplied);
}

// Returns the shared scratch buffer, so the result holds only until the next Fill or open
// DrawPoly.
std::vector<Vertex>& Fill(const Vec2* points, int n, Color4B color) {
    std::vector<Vertex>& out = State().scratch;
    out.clear();
    for (int i = 0; i < n; ++i) out.push_back(Vertex{points[i].x, points[i].y, 0, 0, color});
    return out;
}

}  // namespace

// Colour is scaled before rounding: (1, 0.5, 0, 0.5) becomes (128, 64, 0, 128).
Color4B PremultipliedColor(Color4F c) {
    const float a = std::min(1.0f, std::max(0.0f, c.a));
    return {ToByte(c.r * a), ToByte(c.g * a), ToByte(c.b * a), ToByte(a)};
}

void SetDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    State().color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void SetDrawColor4F(float r, float g, float b, float a) {
    State().color = {r, g, b, a};
}

Color4F DrawColor() {
    return State().color;
}

void SetLineWidth(float width) {
    State().lineWidth = std::max(0.0f, width);
}

float LineWidth() {
    return State().lineWidth;
}

// The fan spreads from the first point, so it fills convex outlines correctly but not concave ones
// in general.
void DrawSolidPoly(const Vec2* points, int n, Color4F color) {
    if (!points || n < 3) return;
    Emit(Primitive::kTriangleFan, Fill(points, n, PremultipliedColor(color)));
}

void DrawPoly(const Vec2* points, int n, bool closed) {
    if (!points || n < 2) return;
    const Color4B color = PremultipliedColor(State().color);
    if (closed) {
        Emit(Primitive::kLineLoop, Fill(points, n, color));
        return;
    }
    // No strip primitive: each segment is its own pair.
    std::vector<Vertex>& out = State().scratch;
    out.clear();
    // An open line of n points has n - 1 segments: four points give six vertices.
    for (int i = 0; i + 1 < n; ++i) {
        out.push_back(Vertex{points[i].x, points[i].y, 0, 0, color});
        out.push_back(Vertex{points[i + 1].x, points[i + 1].y, 0, 0, color});
    }
    Emit(Primitive::kLines, out);
}

void DrawLine(Vec2 a, Vec2 b) {
    const Vec2 points[2] = {a, b};
    Emit(Primitive::kLines, Fill(points, 2, PremultipliedColor(State().color)));
}

void DrawSolidRect(Vec2 origin, Vec2 dest, Color4F color) {
    // Corners run around the rectangle; a crossed order would break the fan.
    const Vec2 points[4] = {origin, {dest.x, origin.y}, dest, {origin.x, dest.y}};
    DrawSolidPoly(points, 4, color);
}

void DrawRect(Vec2 origin, Vec2 dest) {
    const Vec2 points[4] = {origin, {dest.x, origin.y}, dest, {origin.x, dest.y}};
    DrawPoly(points, 4, true);
}

}  // namespace pf
