// The colour-mode path of the shader and the sheet blits that take a colour-mode word: whole-pixel
// SpriteBlt2, SpriteBlt6 and SpriteBlt4, the scaled SpriteBlt3 and SpriteBltSize.
//
// Mode word bits: 0x1, 0x10, 0x100 tint red, green, blue with `value`; 0x1000 grey (wins);
// 0x110111 negative; 0x1000000 additive where a member allows it; 0x10000000 flat colour, or the
// flat grey level `value` on loose images.
#include <algorithm>

#include "render/graphics.h"

namespace {

// Each flag has its own hex digit, so flags combine freely: 0x1000101 is an additive tint of red
// and blue.
constexpr int kModeRed = 0x1, kModeGreen = 0x10, kModeBlue = 0x100;
constexpr int kModeGrey = 0x1000;
// Contains all three tint bits, so it has to be matched whole and before the tint case; 0x111
// alone is a plain tint.
constexpr int kModeNegative = 0x110111;
constexpr int kModeAdditive = 0x1000000;
constexpr int kModeFlat = 0x10000000;

}  // namespace

// Swaps the shared colour program into the sprite, sets the uniforms of one mode, visits, then
// undoes the changes. alpha is passed on only in the last branch, and the sprite's opacity is not
// set here.
void Graphics::VisitColored(pf::Sprite* sprite, int alpha, int mode, int value, ColorPath path) {
    if (!colorProgram) {
        // No shader on this device: the picture still shows, plain.
        ApplyEye(sprite);
        sprite->visit();
        return;
    }
    pf::Program* previous = sprite->program();
    // Holds a reference across the swap in case setProgram drops the last one; the matching
    // release comes after the program has been put back.
    if (previous) previous->retain();
    if (previous != colorProgram) {
        if (path.relink) {
            // An attribute binding takes effect only at the next link, and linking may move the
            // uniforms, so their locations are looked up again afterwards.
            colorProgram->bindAttribLocation(pf::kAttribTexCoordName, pf::kAttribTexCoord);
            colorProgram->link();
            colorUniforms.Lookup(colorProgram);
        }
        sprite->setProgram(colorProgram);
    }

    pf::Program* p = colorProgram;
    const ColorUniforms& u = colorUniforms;
    if (mode & kModeGrey) {
        p->setUniform(u.colorType, kColorGrey);
    } else if (path.greyLevel && (mode & kModeFlat)) {
        // value goes in as it is here, not divided by 255 as in the tint.
        p->setUniform(u.alphaKey, static_cast<float>(value));
        p->setUniform(u.colorType, kColorGreyLevel);
    } else if ((mode & kModeNegative) == kModeNegative) {
        p->setUniform(u.colorType, kColorNegative);
    } else {
        const int r = (mode & kModeRed) ? value : 0;
        const int g = (mode & kModeGreen) ? value : 0;
        const int b = (mode & kModeBlue) ? value : 0;
        const int flat = (!path.greyLevel && (mode & kModeFlat)) ? 1 : 0;
        p->setUniform(u.uniColor, r / 255.0f, g / 255.0f, b / 255.0f, Byte(alpha) / 255.0f);
        // The tint type is chosen only when a channel or the flat flag is set: mode 0x101 with
        // value 128 gives about 0.5, 0, 0.5. The additive bit alone, or a tint with value 0,
        // leaves the type untouched, while flat with value 0 still selects it.
        if (r || g || b || flat) {
            p->setUniform(u.colorClear, flat);
            p->setUniform(u.colorType, kColorTint);
        }
    }
    const bool additive = path.additive && (mode & kModeAdditive);
    if (additive) {
        savedBlend = sprite->blendFunc();
        sprite->setBlendFunc(pf::kBlendAdditive);
    }
    ApplyEye(sprite);
    sprite->visit();

    // With keepProgram the sprite stays on colorProgram, so its next coloured visit finds that
    // program already in place and skips the relink.
    if (!path.keepProgram) sprite->setProgram(previous);
    if (previous) previous->release();
    // Uniforms belong to the program and not to the sprite, so values left behind would carry over
    // to the next sprite drawn with it.
    u.Reset(p);
    if (additive) sprite->setBlendFunc(savedBlend);
}

// In mode 0 alpha travels through the sprite's opacity, which the callers here set back to 255
// afterwards. eyeWhenPlain matters only on that path; VisitColored applies the eye regardless.
void Graphics::VisitWithMode(pf::Sprite* sprite, int alpha, int mode, int value, ColorPath path,
                             bool eyeWhenPlain) {
    if (mode != 0) {
        VisitColored(sprite, alpha, mode, value, path);
        return;
    }
    sprite->setOpacity(Byte(alpha));
    if (eyeWhenPlain) ApplyEye(sprite);
    sprite->visit();
}

void Graphics::SpriteBlt2(int slot, int frame, int x, int y, int alpha, int mode, int value,
                          int flags) {
    const BlitStart<int> b = BeginBlit(slot, frame, x, y);
    if (!b) return;
    const SpriteFrame* f = b.f;
    pf::Sprite* sprite = b.sprite;
    const int px = b.px, py = b.py;
    sprite->setAnchorPoint(0, 1);
    const bool mirrored = flags & 0x01;
    if (mirrored) sprite->setFlipX(true);
    if (flags & 0x10) sprite->setFlipY(true);
    if (rotate == 0) {
        // The same hot spot rule as in BltFamily, in whole pixels. In the turned branch the angle
        // is not reversed for a mirrored frame, unlike there.
        const int left = mirrored ? px - (f->w - f->cx) : px - f->cx;
        sprite->setPosition(static_cast<float>(left),
                            static_cast<float>(LOGICAL_HEIGHT - (py - f->cy)));
    } else {
        // The pivot is not consulted here, and the anchor does not follow the mirroring.
        const float tx = f->w ? static_cast<float>(f->cx + f->extraA[0]) / f->w : 0;
        const float ty = f->h ? static_cast<float>(f->cy + f->extraA[1]) / f->h : 0;
        sprite->setAnchorPoint(tx, 1 - ty);
        // The inner casts drop the fraction toward zero, which keeps a turned frame on whole
        // pixels too.
        sprite->setPosition(
            static_cast<float>(static_cast<int>(px - f->cx + f->w * tx)),
            static_cast<float>(static_cast<int>(LOGICAL_HEIGHT - (py - f->cy + f->h * ty - 1))));
        sprite->setRotation(static_cast<float>(rotate));
    }
    VisitWithMode(sprite, alpha, mode, value, {true, false, false, false});
    sprite->setOpacity(255);
    EndBlit(sprite);
}

// Turns by angle and does not read rotate. With px 100 and cx 10 the left edge is 90 even when
// mirrored, where an unrotated SpriteBlt2 of width 32 would put it at 78.
void Graphics::SpriteBlt6(int slot, int frame, int x, int y, int alpha, int mode, int value,
                          int angle, int flags) {
    const BlitStart<int> b = BeginBlit(slot, frame, x, y);
    if (!b) return;
    const SpriteFrame* f = b.f;
    pf::Sprite* sprite = b.sprite;
    const int px = b.px, py = b.py;
    sprite->setAnchorPoint(0, 1);
    sprite->setFlipX(flags & 0x01);
    sprite->setFlipY(flags & 0x10);
    // Top-left corner at (px - cx, py - cy) whatever the mirroring; it turns about that corner.
    sprite->setPosition(static_cast<float>(px - f->cx),
                        static_cast<float>(LOGICAL_HEIGHT - (py - f->cy)));
    sprite->setRotation(static_cast<float>(angle));
    VisitWithMode(sprite, alpha, mode, value, {false, true, false, false});
    sprite->setOpacity(255);
    EndBlit(sprite);
}

// Draws a w x h piece of the frame, as DrawBox needs for its partial tiles. Nothing clamps the
// piece, so callers must keep ox + w and oy + h inside the frame or neighbouring sheet pixels
// show.
void Graphics::SpriteBlt4(int slot, int frame, int x, int y, int ox, int oy, int w, int h,
                          int alpha, int mode, int value, int flags) {
    const BlitStart<int> b = BeginBlit(slot, frame, x, y);
    if (!b) return;
    const SpriteFrame* f = b.f;
    pf::Sprite* sprite = b.sprite;
    const int px = b.px, py = b.py;
    sprite->setAnchorPoint(0, 1);
    sprite->setFlipX(flags & 0x01);
    sprite->setFlipY(flags & 0x10);
    sprite->setRotation(0);
    sprite->setTextureRect({static_cast<float>(f->x + ox), static_cast<float>(f->y + oy),
                            static_cast<float>(w), static_cast<float>(h)});
    // The piece's own top-left corner goes where the frame's would; ox and oy move the cut and not
    // the place on screen.
    sprite->setPosition(static_cast<float>(px - f->cx),
                        static_cast<float>(LOGICAL_HEIGHT - (py - f->cy)));
    VisitWithMode(sprite, alpha, mode, value, {false, true, false, false});
    // The full rectangle has to come back, or the next blit of this frame would draw only the
    // piece.
    sprite->setTextureRect({static_cast<float>(f->x), static_cast<float>(f->y),
                            static_cast<float>(f->w), static_cast<float>(f->h)});
    sprite->setOpacity(255);
    EndBlit(sprite);
}

// Callers set the scale first; colour, scale and opacity are all reset here after the visit. A
// negative r leaves the colour alone, and any other r multiplies on top of the mode.
void Graphics::VisitScaled(pf::Sprite* sprite, int alpha, int mode, int value, int r, int g,
                           int b) {
    if (r >= 0) sprite->setColor({Byte(r), Byte(g), Byte(b)});
    VisitWithMode(sprite, alpha, mode, value, {true, true, true, false});
    sprite->setColor({255, 255, 255});
    sprite->setScale(1);
    sprite->setOpacity(255);
}

void Graphics::Blt3Colored(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                           int mode, int value, int r, int g, int b, int flags) {
    const BlitStart<float> s = BeginBlit(slot, frame, x, y, BlitPoint::kOffsetOneAxis);
    if (!s) return;
    const SpriteFrame* f = s.f;
    pf::Sprite* sprite = s.sprite;
    const float px = s.px, py = s.py;
    sprite->setFlipX(flags & 0x01);
    sprite->setFlipY(flags & 0x10);
    // Always the rotated placement about (cx, cy) moved by extraA, also at rotate 0.
    const float w = f->w, h = f->h;
    const float tx = f->w ? (f->cx + f->extraA[0]) / w : 0;
    const float ty = f->h ? (f->cy + f->extraA[1]) / h : 0;
    sprite->setAnchorPoint(tx, 1 - ty);
    // Keeps the scaled frame about centred on the unscaled box. With px 100, cx 10, w 32, sx 2 and
    // no extraA, tx is 0.3125 and the anchor lands at 95.6875, so the left edge is 75.6875: 16
    // left of 90 for the growth, then sx - tx = 1.6875 back to the right.
    sprite->setPosition(px - f->cx + tx * w * sx + sx - tx - (w * sx - w) / 2,
                        LOGICAL_HEIGHT - (py - f->cy + ty * h * sy - 1) + ty + (h * sy - h) / 2);
    sprite->setRotation(static_cast<float>(rotate));
    sprite->setScaleX(sx);
    sprite->setScaleY(sy);
    VisitScaled(sprite, alpha, mode, value, r, g, b);
    EndBlit(sprite);
}

void Graphics::SpriteBlt3(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                          int mode, int value, int flags) {
    // The -1 tells VisitScaled to leave the colour alone.
    Blt3Colored(slot, frame, x, y, sx, sy, alpha, mode, value, -1, 0, 0, flags);
}

void Graphics::SpriteBlt3(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                          int mode, int value, int r, int g, int b, int flags) {
    // Raising a negative r to 0 keeps it from being read as the no-colour sign, so this overload
    // always sets a colour.
    Blt3Colored(slot, frame, x, y, sx, sy, alpha, mode, value, std::max(0, r), g, b, flags);
}

// Unlike Blt3Colored, the frame grows right and down from its top-left corner: x 100, cx 10, w 32
// and sx 2 cover 90 to 154 when unturned and unshaken.
void Graphics::BltSizeColored(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                              int mode, int value, int r, int g, int b) {
    const BlitStart<float> s = BeginBlit(slot, frame, x, y, BlitPoint::kEngineOneAxis);
    if (!s) return;
    pf::Sprite* sprite = s.sprite;
    // Has to precede VisitScaled, which draws with the scale set here and then resets it.
    PlaceSizeBlt(s, sx, sy);
    VisitScaled(sprite, alpha, mode, value, r, g, b);
    EndTurn(sprite);
}

void Graphics::SpriteBltSize(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                             int mode, int value) {
    BltSizeColored(slot, frame, x, y, sx, sy, alpha, mode, value, -1, 0, 0);
}

void Graphics::SpriteBltSize(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                             int mode, int value, int r, int g, int b) {
    // r is passed unchanged, so a negative r draws uncoloured here, unlike in the coloured
    // SpriteBlt3.
    BltSizeColored(slot, frame, x, y, sx, sy, alpha, mode, value, r, g, b);
}
