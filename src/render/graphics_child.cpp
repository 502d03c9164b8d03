// Child sprites: a sheet frame attached to another so that blits of the parent draw both. Child
// positions are in the parent sprite's own space (origin bottom-left, y up); the child's hot
// spot goes on the parent's, moved by (dx, dy) where given.
#include "platform/log.h"
#include "render/graphics.h"

namespace {

// Attaching `child` under `parent` must not make a loop, which a visit would never leave; a
// refusal is logged with the child's sheet and frame.
bool CanAttach(const SpriteFrame& parent, const SpriteFrame& child, int childSlot, int childFrame) {
    for (pf::Node* n = parent.sprite; n; n = n->parent()) {
        if (n != child.sprite) continue;
        pf::Log("graphics: frame %d of sheet %d cannot be a child of its own descendant",
                childFrame, childSlot);
        return false;
    }
    return true;
}

void Attach(pf::Sprite* parent, pf::Sprite* child, int z) {
    if (child->parent() == parent) {
        child->setZOrder(z);
        return;
    }
    parent->addChild(child, z);
}

}  // namespace

bool Graphics::ChildFrames(int parentSlot, int parentFrame, int childSlot, int childFrame,
                           const SpriteFrame** parent, const SpriteFrame** child) const {
    *parent = Frame(parentSlot, parentFrame);
    *child = Frame(childSlot, childFrame);
    return *parent && *child;
}

void Graphics::AddChild(int parentSlot, int parentFrame, int childSlot, int childFrame, int z) {
    AddChild(parentSlot, parentFrame, childSlot, childFrame, z, 0, 0);
}

void Graphics::AddChild(int parentSlot, int parentFrame, int childSlot, int childFrame, int z,
                        int dx, int dy) {
    const SpriteFrame *p, *c;
    if (!ChildFrames(parentSlot, parentFrame, childSlot, childFrame, &p, &c)) return;
    if (!CanAttach(*p, *c, childSlot, childFrame)) return;
    c->sprite->setAnchorPoint(0, 1);
    c->sprite->setPosition(static_cast<float>(p->cx + dx - c->cx),
                           static_cast<float>(p->h - dy - p->cy + c->cy));
    Attach(p->sprite, c->sprite, z);
}

void Graphics::AddChild(int parentSlot, int parentFrame, int childSlot, int childFrame, int z,
                        int dx, int dy, int angle, int alpha, bool mirror) {
    // The pivot is measured from the child's hot spot and keeps the value set here.
    if (pivotX == NO_PIVOT) pivotX = 0;
    if (pivotY == NO_PIVOT) pivotY = 0;
    int a = angle;
    if (mirror && a != 0) a = 360 - a;
    if (a > 359) a -= 360;
    if (a < 0) a += 360;

    const SpriteFrame *p, *c;
    if (!ChildFrames(parentSlot, parentFrame, childSlot, childFrame, &p, &c)) return;
    if (!CanAttach(*p, *c, childSlot, childFrame)) return;
    const float cw = c->w, ch = c->h;
    const float tx = c->w ? (c->cx - pivotX) / cw : 0;
    const float ty = c->h ? (c->cy - pivotY) / ch : 0;
    pf::Sprite* child = c->sprite;
    const float y = p->h - p->cy + c->cy - ty * ch - dy;
    if (mirror) {
        // The mirrored hot spot sits cw - ccx from the left edge; dx goes to the left.
        child->setAnchorPoint(1 - tx, 1 - ty);
        child->setPosition(p->cx - cw + c->cx + (1 - tx) * cw - dx, y);
        child->setFlipX(true);
    } else {
        child->setAnchorPoint(tx, 1 - ty);
        child->setPosition(p->cx - c->cx + tx * cw + dx, y);
        child->setFlipX(false);
    }
    child->setRotation(static_cast<float>(a));
    child->setOpacity(Byte(alpha));
    Attach(p->sprite, child, z);
}

void Graphics::SetChildRotate(int parentSlot, int parentFrame, int childSlot, int childFrame,
                              int angle) {
    SetChildRotate(parentSlot, parentFrame, childSlot, childFrame, angle, 0, 0);
}

void Graphics::SetChildRotate(int parentSlot, int parentFrame, int childSlot, int childFrame,
                              int angle, int dx, int dy) {
    const SpriteFrame *p, *c;
    if (!ChildFrames(parentSlot, parentFrame, childSlot, childFrame, &p, &c)) return;
    // About the child's rotation centre (hot spot moved by extraA); here dy moves it up.
    const float cw = c->w, ch = c->h;
    const float tx = c->w ? (c->cx + c->extraA[0]) / cw : 0;
    const float ty = c->h ? (c->cy + c->extraA[1]) / ch : 0;
    c->sprite->setAnchorPoint(tx, 1 - ty);
    c->sprite->setPosition(p->cx - c->cx + tx * cw + dx, p->h - p->cy + c->cy - ty * ch + dy);
    c->sprite->setRotation(static_cast<float>(angle));
}

void Graphics::ResetChild(int slot, int frame) {
    if (slot < 0 || frame < 0) return;
    const SpriteFrame* f = Frame(slot, frame);
    if (f) f->sprite->removeAllChildren();
}
