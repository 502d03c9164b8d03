// BackBuffer: an off-screen picture drawn into and then shown at once, centred on its logical
// position. The position ignores the screen offsets.
#include "platform/log.h"
#include "render/graphics.h"

BackBuffer::~BackBuffer() {
    pf::SafeRelease(texture);
}

void BackBuffer::Create(int width, int height) {
    pf::SafeRelease(texture);
    texture = pf::RenderTarget::create(width, height);
    if (texture) {
        texture->retain();
    } else {
        pf::Log("back buffer: no off-screen picture of %d x %d", width, height);
    }
    posX = posY = 0;
    angle = 0;
    scaleX = scaleY = 1;
}

void BackBuffer::StartDraw() {
    if (texture) texture->begin({0, 0, 0, 0});
}

void BackBuffer::EndDraw() {
    if (!texture) return;
    pf::Sprite* picture = texture->sprite();
    if (picture) {
        picture->setPosition(posX, LOGICAL_HEIGHT - posY);
        picture->setRotation(angle);
        picture->setScaleX(scaleX);
        picture->setScaleY(scaleY);
        picture->setAnchorPoint(0.5f, 0.5f);
    }
    texture->end();
    if (picture) picture->visit();
}
