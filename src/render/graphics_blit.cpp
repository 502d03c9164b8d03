// The common sheet blit and the members placed like it: additive, always mirrored, and colour
// multiplied. All take the one-shot rotation and pivot and clear both.
#include "core/globals.h"
#include "render/graphics.h"

// Cycles through -2, -1, 0 and 1 with the timer, so a timer of 7 gives 3 - 2 = 1. Blits made at
// one timer value get the same step and stay aligned.
int Graphics::ShakeStep() {
    // g_ProcTimer is never negative; the guard keeps a stray value inside -2..1 all the same.
    return (g_ProcTimer % 4 + 4) % 4 - 2;
}

// Mode 1 moves x, mode 2 moves y and mode 3 moves both, but singleAxis callers ignore mode 3 and
// so stand still during the shake that SetShake starts.
void Graphics::Shake(float* px, float* py, bool singleAxis) const {
    if (shakeMode == 0) return;
    const int d = ShakeStep();
    if (shakeMode == 1 || (!singleAxis && shakeMode == 3)) *px += d;
    if (shakeMode == 2 || (!singleAxis && shakeMode == 3)) *py += d;
}

void Graphics::Shake(int* px, int* py) const {
    if (shakeMode == 0) return;
    const int d = ShakeStep();
    if (shakeMode == 1 || shakeMode == 3) *px += d;
    if (shakeMode == 2 || shakeMode == 3) *py += d;
}

Graphics::BlitStart<float> Graphics::BeginBlit(int slot, int frame, float x, float y,
                                               BlitPoint point) const {
    BlitStart<float> b;
    b.f = Frame(slot, frame);
    // Callers test the result and stop when there is no frame. BltFamily is then not reached, so a
    // pending rotation and pivot wait for the next blit.
    if (!b.f) return b;
    b.sprite = b.f->sprite;
    // kEngineOneAxis points skip the screen offset but can still shake.
    const bool offset = point != BlitPoint::kEngineOneAxis;
    b.px = offset ? x + screenOffsetX : x;
    b.py = offset ? y + screenOffsetY : y;
    Shake(&b.px, &b.py, point != BlitPoint::kOffset);
    return b;
}

Graphics::BlitStart<int> Graphics::BeginBlit(int slot, int frame, int x, int y) const {
    BlitStart<int> b;
    b.f = Frame(slot, frame);
    if (!b.f) return b;
    b.sprite = b.f->sprite;
    b.px = x + screenOffsetX;
    b.py = y + screenOffsetY;
    Shake(&b.px, &b.py);
    return b;
}

// Needs a b that holds a frame. Flips are only switched on here, so the sprite must arrive
// unflipped.
void Graphics::BltFamily(const BlitStart<float>& b, int flags, BltKind kind) {
    const SpriteFrame& f = *b.f;
    pf::Sprite* sprite = b.sprite;
    const float px = b.px, py = b.py;

    sprite->setAnchorPoint(0, 1);
    bool mirrored = false;
    if (kind == BltKind::kMirrored) {
        mirrored = true;
        sprite->setFlipX(true);
    } else if (kind != BltKind::kColored) {
        if (flags & 0x01) {
            mirrored = true;
            sprite->setFlipX(true);
            // Mirroring reverses the turn, so 90 becomes 270. This writes the member itself, and
            // 360 becomes 0, which takes the unrotated branch below.
            if (rotate != 0) rotate = 360 - rotate;
        }
        if (flags & 0x10) sprite->setFlipY(true);
    }
    // The mirrored picture's hot spot sits w - cx from its left edge.
    const float hotX = mirrored ? static_cast<float>(f.w - f.cx) : static_cast<float>(f.cx);
    if (rotate == 0) {
        // With px 100, w 32 and cx 10 the left edge is 90, or 78 when mirrored, where the hot spot
        // 22 pixels in is again at 100. LOGICAL_HEIGHT turns the downward y into the sprite's
        // upward one.
        sprite->setPosition(px - hotX, LOGICAL_HEIGHT - (py - f.cy));
    } else {
        float cx = static_cast<float>(f.cx + f.extraA[0]);
        float cy = static_cast<float>(f.cy + f.extraA[1]);
        // A pivot replaces extraA only when both of its coordinates are set.
        if (pivotX != NO_PIVOT && pivotY != NO_PIVOT) {
            cx = static_cast<float>(f.cx - pivotX);
            cy = static_cast<float>(f.cy - pivotY);
        }
        const float tx = f.w ? cx / f.w : 0;
        const float ty = f.h ? cy / f.h : 0;
        const bool mirrorAnchor = kind == BltKind::kCommon && mirrored;
        // For the common mirrored blit a tx of 10/32 becomes 22/32, which puts the anchor on the
        // mirrored hot spot and keeps the left edge at 78.
        sprite->setAnchorPoint(mirrorAnchor ? 1 - tx : tx, 1 - ty);
        const float left = kind == BltKind::kMirrored ? px - hotX : px - f.cx;
        // The -1 sets a turned frame one pixel higher than the unrotated branch does.
        sprite->setPosition(left + f.w * tx, LOGICAL_HEIGHT - (py - f.cy + f.h * ty - 1));
        sprite->setRotation(static_cast<float>(rotate));
    }
    ApplyEye(sprite);
    if (kind == BltKind::kAdditive) {
        // savedBlend is one slot shared with SetAddGamma, so no additive blit may come between
        // SetAddGamma and ResetAddGamma.
        savedBlend = sprite->blendFunc();
        sprite->setBlendFunc(pf::kBlendAdditive);
        sprite->visit();
        sprite->setBlendFunc(savedBlend);
    } else {
        sprite->visit();
    }
    EndBlit(sprite);
    ClearPivot();
}

void Graphics::SpriteBlt(int slot, int frame, float x, float y, int flags) {
    const BlitStart<float> b = BeginBlit(slot, frame, x, y);
    if (b) BltFamily(b, flags, BltKind::kCommon);
}

void Graphics::SpriteBltAdd(int slot, int frame, float x, float y, int flags) {
    const BlitStart<float> b = BeginBlit(slot, frame, x, y);
    if (b) BltFamily(b, flags, BltKind::kAdditive);
}

void Graphics::SpriteBltH(int slot, int frame, float x, float y) {
    const BlitStart<float> b = BeginBlit(slot, frame, x, y);
    if (b) BltFamily(b, 0, BltKind::kMirrored);
}

void Graphics::SpriteBlt(int slot, int frame, float x, float y, int r, int g, int b) {
    const BlitStart<float> s = BeginBlit(slot, frame, x, y);
    if (!s) return;
    s.sprite->setColor({Byte(r), Byte(g), Byte(b)});
    BltFamily(s, 0, BltKind::kColored);
    // Later blits of the frame use the same sprite, so the tint must go back to white.
    s.sprite->setColor({255, 255, 255});
}

void Graphics::SpriteBlt(int slot, int frame, float x, float y, int r, int g, int b, int alpha) {
    const BlitStart<float> s = BeginBlit(slot, frame, x, y);
    if (!s) return;
    s.sprite->setColor({Byte(r), Byte(g), Byte(b)});
    s.sprite->setOpacity(Byte(alpha));
    BltFamily(s, 0, BltKind::kColored);
    s.sprite->setColor({255, 255, 255});
    s.sprite->setOpacity(255);
}

void Graphics::SpriteBlt(int slot, int frame, float x, float y, int r, int g, int b, int alpha,
                         int angle) {
    const BlitStart<float> s = BeginBlit(slot, frame, x, y);
    if (!s) return;
    const SpriteFrame* f = s.f;
    pf::Sprite* sprite = s.sprite;
    const float px = s.px, py = s.py;
    // About the frame's centre moved by extraA; the one-shot rotation is not used.
    const int hw = f->w / 2;
    // Integer halves: a width of 33 gives 16, so the anchor is at 16/33 and not exactly in the
    // middle.
    const int hh = f->h / 2;
    const float tx = f->w ? static_cast<float>(f->extraA[0] + hw) / f->w : 0;
    const float ty = f->h ? static_cast<float>(f->extraA[1] + hh) / f->h : 0;
    sprite->setAnchorPoint(tx, 1 - ty);
    sprite->setPosition(px - hw + f->w * tx - f->cx,
                        LOGICAL_HEIGHT - (py - hh + f->h * ty - 1) - f->cy);
    sprite->setRotation(static_cast<float>(angle));
    // A negative r means no colour: g and b are ignored, while alpha still applies.
    if (r >= 0) sprite->setColor({Byte(r), Byte(g), Byte(b)});
    sprite->setOpacity(Byte(alpha));
    ApplyEye(sprite);
    sprite->visit();
    sprite->setColor({255, 255, 255});
    sprite->setOpacity(255);
    EndTurn(sprite);
    // The pivot is spent here although the placement does not read it.
    ClearPivot();
}

// Shakes both axes; calling it again sets shakeTime back to 20.
void Graphics::SetShake() {
    shakeMode = 3;
    shakeTime = 20;
}

// Pairs with ResetAddGamma on the same image. Only one blend is remembered, so pairs must not
// overlap.
void Graphics::SetAddGamma(pf::Sprite* image) {
    if (!image) return;
    savedBlend = image->blendFunc();
    image->setBlendFunc(pf::kBlendAdditive);
}

void Graphics::ResetAddGamma(pf::Sprite* image) {
    if (!image) return;
    image->setBlendFunc(savedBlend);
}
