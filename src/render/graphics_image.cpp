// Loose-image draws: a whole picture (or a part of it) with its anchor code's point at logical
// (x, y). They do not shake; only DrawImage3 reads the one-shot rotation, and it leaves it set.
#include "render/graphics.h"

namespace {

// Bit 0x01 mirrors left to right and bit 0x10 top to bottom, so 0x11 does both. Both flips are
// written each time, which clears one left on the image when its bit is absent.
void Mirror(pf::Sprite* image, int flags) {
    image->setFlipX(flags & 0x01);
    image->setFlipY(flags & 0x10);
}

// The image belongs to the caller and keeps its state between draws, so a flip left set would show
// in a later draw that does not write it.
void Unmirror(pf::Sprite* image) {
    image->setFlipX(false);
    image->setFlipY(false);
}

}  // namespace

// Logical y grows downward and engine y upward, so y and its offset are both subtracted from the
// height: y = 30 with an offset of 5 lands 35 below the top edge.
void Graphics::PlaceImage(pf::Sprite* image, int x, int y, int align) {
    SetAlignPos(image, align);
    image->setPosition(static_cast<float>(x + screenOffsetX),
                       static_cast<float>(LOGICAL_HEIGHT - y - screenOffsetY));
}

void Graphics::DrawImage(pf::Sprite* image, int x, int y, int flags, int align) {
    if (!image) return;
    PlaceImage(image, x, y, align);
    Mirror(image, flags);
    ApplyEye(image);
    image->visit();
    Unmirror(image);
}

// Takes no flags: the image is always drawn flipped vertically, and ends unflipped.
void Graphics::DrawImageSize(pf::Sprite* image, int x, int y, float scale, int align) {
    if (!image) return;
    PlaceImage(image, x, y, align);
    image->setScale(scale);  // stays after the call
    image->setFlipY(true);
    ApplyEye(image);
    image->visit();
    image->setFlipY(false);
}

void Graphics::DrawImage(pf::Sprite* image, float x, float y, int r, int g, int b, float scale,
                         int align) {
    if (!image) return;
    SetAlignPos(image, align);
    // The position stays in floats here, so a fractional x or y is kept, unlike in the overload
    // that takes whole pixels.
    image->setPosition(x + screenOffsetX, LOGICAL_HEIGHT - (y + screenOffsetY));
    // Colour and scale stay after the call.
    image->setColor({Byte(r), Byte(g), Byte(b)});
    image->setScale(scale);
    image->setFlipY(true);
    ApplyEye(image);
    image->visit();
    image->setFlipY(false);
}

void Graphics::DrawImage2(pf::Sprite* image, int x, int y, int alpha, int mode, int value,
                          int flags, int align) {
    if (!image) return;
    PlaceImage(image, x, y, align);
    Mirror(image, flags);
    VisitWithMode(image, alpha, mode, value, {false, true, false, true});
    // Back to full opacity, whatever the image had before, because DrawImage sets none and would
    // otherwise inherit this draw's alpha.
    image->setOpacity(255);
    Unmirror(image);
}

void Graphics::DrawImage3(pf::Sprite* image, int x, int y, float sx, float sy, int alpha, int mode,
                          int value, int flags, int align) {
    if (!image) return;
    PlaceImage(image, x, y, align);
    Mirror(image, flags);
    // With rotate at 0 the image keeps its own rotation for this draw; the reset below then sets
    // it to 0 in either case.
    if (rotate != 0) image->setRotation(static_cast<float>(rotate));
    image->setScaleX(sx);
    image->setScaleY(sy);
    VisitWithMode(image, alpha, mode, value, {false, true, false, false}, false);
    image->setScale(1);
    image->setRotation(0);
    image->setOpacity(255);
    Unmirror(image);
}

void Graphics::DrawImage4(pf::Sprite* image, int x, int y, int ox, int oy, int w, int h, int alpha,
                          int mode, int value, int flags, int align) {
    if (!image) return;
    // Read before the texture rectangle changes, since the content size follows the rectangle. The
    // restore starts at (0, 0), so it suits an image that shows its texture from the origin.
    const pf::Size size = image->contentSize();
    // The anchor code refers to the part drawn.
    image->setTextureRect({static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(w),
                           static_cast<float>(h)});
    PlaceImage(image, x, y, align);
    Mirror(image, flags);
    VisitWithMode(image, alpha, mode, value, {false, true, false, false}, false);
    image->setTextureRect({0, 0, size.width, size.height});
    image->setOpacity(255);
    Unmirror(image);
}

void Graphics::DrawImage5(pf::Sprite* image, int x, int y, int ox, int oy, int w, int h, int alpha,
                          int mode, int value, float scale, int align) {
    if (!image) return;
    const pf::Size size = image->contentSize();
    image->setTextureRect({static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(w),
                           static_cast<float>(h)});
    // Placed after the part is selected, as in DrawImage4, so that the anchor is worked out from w
    // and h.
    PlaceImage(image, x, y, align);
    image->setScale(scale);
    VisitWithMode(image, alpha, mode, value, {false, true, false, true}, false);
    image->setTextureRect({0, 0, size.width, size.height});
    image->setScale(1);
    image->setOpacity(255);
}
