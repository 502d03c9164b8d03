/*
 * Pairs a device target with a sprite that shows its texture. Draws between begin and end are
 * routed by the device, and active_ keeps those two calls matched. saveToPng reads the pixels back
 * and undoes the premultiplication before writing.
 */
#include "platform/render_target.h"

#include <algorithm>
#include <vector>

#include "platform/director.h"
#include "platform/image.h"
#include "platform/log.h"

namespace pf {

RenderTarget* RenderTarget::create(int width, int height) {
    RenderDevice* device = Director::get().device();
    if (!device || width < 1 || height < 1) return nullptr;
    const TargetId id = device->createTarget(width, height);
    if (!id) {
        Log("render target: cannot create %dx%d", width, height);
        return nullptr;
    }
    // Not owned by the wrapper: the device texture goes with the target in the destructor.
    Texture* texture = Texture::createWithDeviceTexture(device->targetTexture(id), width, height,
                                                        /*owned=*/false);
    Sprite* sprite = Sprite::createWithTexture(texture);
    auto* target = new RenderTarget();
    target->id_ = id;
    target->width_ = width;
    target->height_ = height;
    target->sprite_ = sprite;
    // The sprite arrives autoreleased, so without this reference the next pool drain would delete
    // it.
    if (sprite) sprite->retain();
    target->autorelease();
    return target;
}

RenderTarget::~RenderTarget() {
    // Draws must leave the target before the device destroys it.
    if (active_) end();
    SafeRelease(sprite_);
    if (RenderDevice* device = Director::get().device()) device->destroyTarget(id_);
}

void RenderTarget::begin(Color4F clear) {
    RenderDevice* device = Director::get().device();
    if (!device) return;
    if (active_) {
        Log("render target: begin while already drawing into it");
        return;
    }
    active_ = true;
    device->beginTarget(id_, clear);
}

void RenderTarget::end() {
    if (!active_) return;
    // Cleared before the device lookup, so the flag resets even when no device is left.
    active_ = false;
    if (RenderDevice* device = Director::get().device()) device->endTarget();
}

bool RenderTarget::saveToPng(const std::string& path) const {
    RenderDevice* device = Director::get().device();
    Image image;
    if (!device || !device->readPixels(id_, &image.rgba, &image.width, &image.height)) {
        Log("render target: no pixels to save to %s", path.c_str());
        return false;
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    // The picture holds premultiplied colour; PNG wants it straight.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        // Zero alpha would divide by zero, and at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        // Divides by alpha with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
        // holds colour that exceeds its alpha, as 200 at alpha 100 would give 510.
        for (size_t k = 0; k < 3; ++k)
            image.rgba[i + k] =
                static_cast<uint8_t>(std::min(255u, (image.rgba[i + k] * 255u + a / 2) / a));
    }
    if (!SavePng(path, image)) {
        Log("render target: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace pf
