// Filled and outlined rectangles, lines and the clip rectangle, in logical coordinates shifted by
// the screen offsets. Line width and draw colour stay set for later primitives.
#include "platform/director.h"
#include "platform/primitives.h"
#include "platform/scissor.h"
#include "render/graphics.h"

namespace {

pf::Color4F Straight(int r, int g, int b, int a) {
    return {(r & 0xFF) / 255.0f, (g & 0xFF) / 255.0f, (b & 0xFF) / 255.0f, (a & 0xFF) / 255.0f};
}

}  // namespace

void Graphics::FillEngineRect(int x, int y, int w, int h, pf::Color4F color) {
    const float left = static_cast<float>(x + screenOffsetX);
    const float top = static_cast<float>(LOGICAL_HEIGHT - y - screenOffsetY);
    const pf::Vec2 corners[4] = {
        {left, top}, {left + w, top}, {left + w, top - h}, {left, top - h}};
    pf::DrawSolidPoly(corners, 4, color);
}

// Both fills end as the same premultiplied vertex colour (r * A, g * A, b * A, A), A = a / 255,
// blended (ONE, ONE_MINUS_SRC_ALPHA). FillRect's colour is taken as straight alpha: handing it
// to the premultiplied blend unmultiplied, as "not premultiplied" reads literally, would make a
// translucent fill add light instead of covering (a grey at alpha 90 would brighten what is below
// it). Opaque fills, which is how the frame loop paints the letterbox bars, are exact either way.
// FillRectAlpha asks for the premultiplied colour, which is what the primitives make of the
// straight one: black at 175 keeps 80/255 of what is below, darkening it by about two thirds.
void Graphics::FillRect(int x, int y, int w, int h, int r, int g, int b, int a) {
    pf::SetLineWidth(1);
    FillEngineRect(x, y, w, h, Straight(r, g, b, a));
}

void Graphics::FillRectAlpha(int x, int y, int w, int h, int r, int g, int b, int a) {
    FillEngineRect(x, y, w, h, Straight(r, g, b, a));
}

void Graphics::DrawRect(int x, int y, int w, int h, int r, int g, int b) {
    DrawRect(x, y, w, h, r, g, b, 2);
}

void Graphics::DrawRect(int x, int y, int w, int h, int r, int g, int b, int lineWidth) {
    pf::SetDrawColor4F((r & 0xFF) / 255.0f, (g & 0xFF) / 255.0f, (b & 0xFF) / 255.0f, 1);
    pf::SetLineWidth(static_cast<float>(lineWidth));
    const float left = static_cast<float>(x + screenOffsetX);
    const float top = static_cast<float>(LOGICAL_HEIGHT - y - screenOffsetY);
    const pf::Vec2 corners[4] = {
        {left, top}, {left + w, top}, {left + w, top - h}, {left, top - h}};
    pf::DrawPoly(corners, 4, true);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2, int r, int g, int b) {
    pf::SetDrawColor4F((r & 0xFF) / 255.0f, (g & 0xFF) / 255.0f, (b & 0xFF) / 255.0f, 1);
    pf::SetLineWidth(1);
    pf::DrawLine({static_cast<float>(x1 + screenOffsetX),
                  static_cast<float>(LOGICAL_HEIGHT - y1 - screenOffsetY)},
                 {static_cast<float>(x2 + screenOffsetX),
                  static_cast<float>(LOGICAL_HEIGHT - y2 - screenOffsetY)});
}

// The rectangle goes to the view in design points times the content scale factor, truncated;
// the view turns points into pixels. It holds, across frames too, until EndClip.
void Graphics::SetClip(int x, int y, int w, int h) {
    const float s = pf::Director::get().contentScaleFactor();
    const pf::Rect rect{
        static_cast<float>(static_cast<int>((x + screenOffsetX) * s)),
        static_cast<float>(static_cast<int>((LOGICAL_HEIGHT - y - h - screenOffsetY) * s)),
        static_cast<float>(static_cast<int>(w * s)), static_cast<float>(static_cast<int>(h * s))};
    pf::SetScissor(true, rect);
}

void Graphics::EndClip() {
    pf::SetScissor(false, {});
}
