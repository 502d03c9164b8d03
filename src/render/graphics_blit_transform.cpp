// Sheet blits that turn or scale a frame without a colour mode: SpriteBlt5, the six-argument
// SpriteBlt3 and SpriteBltSize. They clear the one-shot rotation but keep the pivot.
#include "render/graphics.h"

void Graphics::SpriteBlt5(int slot, int frame, int x, int y, int angle, int flags) {
    const BlitStart<int> b = BeginBlit(slot, frame, x, y);
    if (!b) return;
    const SpriteFrame* f = b.f;
    pf::Sprite* sprite = b.sprite;
    const int px = b.px, py = b.py;
    // The frame's centre lands on (x - cx, y - cy) and it turns about that centre.
    sprite->setAnchorPoint(0.5f, 0.5f);
    sprite->setPosition(static_cast<float>(px - f->cx),
                        static_cast<float>(LOGICAL_HEIGHT - (py - f->cy)));
    sprite->setRotation(static_cast<float>(angle));
    sprite->setFlipX(flags & 0x01);
    sprite->setFlipY(flags & 0x10);
    ApplyEye(sprite);
    sprite->visit();
    EndBlit(sprite);
}

void Graphics::SpriteBlt3(int slot, int frame, float x, float y, float sx, float sy) {
    const BlitStart<float> b = BeginBlit(slot, frame, x, y);
    if (!b) return;
    const SpriteFrame* f = b.f;
    pf::Sprite* sprite = b.sprite;
    const float px = b.px, py = b.py;
    const float w = f->w, h = f->h;
    // The scaled frame keeps the centre of the unscaled frame's box.
    if (rotate == 0) {
        sprite->setAnchorPoint(0, 1);
        sprite->setPosition(px - f->cx - (w * sx - w) / 2,
                            LOGICAL_HEIGHT - (py - f->cy) + (h * sy - h) / 2);
    } else {
        float cx = static_cast<float>(f->cx + f->extraA[0]);
        float cy = static_cast<float>(f->cy + f->extraA[1]);
        if (pivotX != NO_PIVOT && pivotY != NO_PIVOT) {
            cx = static_cast<float>(f->cx - pivotX);
            cy = static_cast<float>(f->cy - pivotY);
        }
        const float tx = f->w ? cx / w : 0;
        const float ty = f->h ? cy / h : 0;
        sprite->setAnchorPoint(tx, 1 - ty);
        sprite->setPosition(
            px - f->cx + tx * w * sx + sx - tx - (w * sx - w) / 2,
            LOGICAL_HEIGHT - (py - f->cy + ty * h * sy - 1) + ty + (h * sy - h) / 2);
        sprite->setRotation(static_cast<float>(rotate));
    }
    sprite->setScaleX(sx);
    sprite->setScaleY(sy);
    sprite->setOpacity(255);
    ApplyEye(sprite);
    sprite->visit();
    sprite->setScale(1);
    EndTurn(sprite);
}

void Graphics::PlaceSizeBlt(const BlitStart<float>& b, float sx, float sy) const {
    pf::Sprite* sprite = b.sprite;
    sprite->setAnchorPoint(0, 1);
    sprite->setPosition(b.px - b.f->cx, LOGICAL_HEIGHT - (b.py - b.f->cy));
    sprite->setScaleX(sx);
    sprite->setScaleY(sy);
    sprite->setRotation(static_cast<float>(rotate));
}

void Graphics::SpriteBltSize(int slot, int frame, float x, float y, float sx, float sy) {
    // No screen offsets: these place in the engine's own frame.
    const BlitStart<float> b = BeginBlit(slot, frame, x, y, BlitPoint::kEngineOneAxis);
    if (!b) return;
    pf::Sprite* sprite = b.sprite;
    PlaceSizeBlt(b, sx, sy);
    sprite->setOpacity(255);
    ApplyEye(sprite);
    sprite->visit();
    sprite->setScale(1);
    EndTurn(sprite);
}
