#include "platform/primitives.h"
#include "render/graphics.h"

void Graphics::FillEngineRect(int x, int y, int w, int h, pf::Color4F color) {
    const float left = static_cast<float>(x + screenOffsetX);
    const float top = static_cast<float>(LOGICAL_HEIGHT - y - screenOffsetY);
    const pf::Vec2 corners[4] = {
        {left, top}, {left + w, top}, {left + w, top - h}, {left, top - h}};
    pf::DrawSolidPoly(corners, 4, color);
}

void Graphics::FillRect(int x, int y, int w, int h, int r, int g, int b, int a) {
    pf::SetLineWidth(1);
    FillEngineRect(
        x, y, w, h,
        {(r & 0xFF) / 255.0f, (g & 0xFF) / 255.0f, (b & 0xFF) / 255.0f, (a & 0xFF) / 255.0f});
}

void Graphics::FillRectAlpha(int x, int y, int w, int h, int r, int g, int b, int a) {
    // The primitives premultiply straight colours themselves, which gives exactly the
    // (r * A, g * A, b * A, A) this fill asks for.
    FillEngineRect(
        x, y, w, h,
        {(r & 0xFF) / 255.0f, (g & 0xFF) / 255.0f, (b & 0xFF) / 255.0f, (a & 0xFF) / 255.0f});
}
