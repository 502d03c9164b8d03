// Immediate drawing of lines and polygons in engine points through the render device. Colours
// are straight alpha; the draw colour and line width stay set until changed.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace pf {

void SetDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void SetDrawColor4F(float r, float g, float b, float a);
Color4F DrawColor();
// Points; applies to every line drawn after.
void SetLineWidth(float width);
float LineWidth();

// A convex polygon filled with `color` (the draw colour is left as it is); n >= 3.
void DrawSolidPoly(const Vec2* points, int n, Color4F color);
// An outline in the draw colour; closed joins the last point to the first. n >= 2.
void DrawPoly(const Vec2* points, int n, bool closed);
void DrawLine(Vec2 a, Vec2 b);
// Axis-aligned rectangles between two opposite corners.
void DrawSolidRect(Vec2 origin, Vec2 dest, Color4F color);
void DrawRect(Vec2 origin, Vec2 dest);

// Straight-alpha colour to the premultiplied bytes of a vertex; components clamped to 0..1.
Color4B PremultipliedColor(Color4F color);

}  // namespace pf
