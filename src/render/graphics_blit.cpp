#include "render/graphics.h"
#include "shell/globals.h"

void Graphics::SpriteBlt(int slot, int frame, float x, float y, int flags) {
    const SpriteFrame* f = Frame(slot, frame);
    if (!f) return;  // the one-shot rotation stays for the next blit
    pf::Sprite* sprite = f->sprite;
    float px = x + screenOffsetX;
    float py = y + screenOffsetY;
    const int d = g_ProcTimer % 4 - 2;
    if (shakeMode == 1 || shakeMode == 3) px += d;
    if (shakeMode == 2 || shakeMode == 3) py += d;

    sprite->setAnchorPoint(0, 1);
    const bool mirrored = flags & 0x01;
    if (mirrored) {
        sprite->setFlipX(true);
        if (rotate != 0) rotate = 360 - rotate;
    }
    if (flags & 0x10) sprite->setFlipY(true);
    if (rotate == 0) {
        const float left = mirrored ? px - (f->w - f->cx) : px - f->cx;
        const float top = py - f->cy;
        sprite->setPosition(left, LOGICAL_HEIGHT - top);
    } else {
        float cx = static_cast<float>(f->cx + f->extraA[0]);
        float cy = static_cast<float>(f->cy + f->extraA[1]);
        if (pivotX != NO_PIVOT && pivotY != NO_PIVOT) {
            cx = static_cast<float>(f->cx - pivotX);
            cy = static_cast<float>(f->cy - pivotY);
        }
        const float tx = f->w ? cx / f->w : 0;
        const float ty = f->h ? cy / f->h : 0;
        sprite->setAnchorPoint(mirrored ? 1 - tx : tx, 1 - ty);
        sprite->setPosition(px - f->cx + f->w * tx, LOGICAL_HEIGHT - (py - f->cy + f->h * ty - 1));
        sprite->setRotation(static_cast<float>(rotate));
    }
    sprite->setEye({eyeX, eyeY, eyeZ + zoom});
    sprite->visit();
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0);
    rotate = 0;
    pivotX = pivotY = NO_PIVOT;
}
