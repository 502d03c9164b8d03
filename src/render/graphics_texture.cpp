// Off-screen pictures of Graphics: between StartTexture and EndTexture or WriteTexture every draw
// goes into a picture of its own instead of the screen.
#include <cstdio>
#include <string>

#include "core/globals.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/log.h"
#include "render/graphics.h"

namespace {

// A loose image showing a finished off-screen picture. The render target owns the device texture,
// so the image holds the target and the picture lives exactly as long as the image does.
class TargetPicture : public pf::Sprite {
public:
    static TargetPicture* create(pf::RenderTarget* target) {
        pf::RenderDevice* device = pf::Director::get().device();
        if (!device || !target) return nullptr;
        pf::Texture* texture = pf::Texture::createWithDeviceTexture(
            device->targetTexture(target->id()), target->width(), target->height(),
            /*owned=*/false);
        auto* picture = new TargetPicture();
        picture->setTexture(texture);
        picture->setTextureRect(
            {0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())});
        picture->setAnchorPoint(0.5f, 0.5f);
        target->retain();
        picture->target_ = target;
        picture->autorelease();
        return picture;
    }
    ~TargetPicture() override {
        // The texture goes before the target that owns its device texture.
        setTexture(nullptr);
        pf::SafeRelease(target_);
    }

private:
    TargetPicture() = default;
    pf::RenderTarget* target_ = nullptr;
};

}  // namespace

void Graphics::StartTexture(int width, int height) {
    pf::SafeRelease(target);
    target = pf::RenderTarget::create(width, height);
    if (!target) {
        pf::Log("graphics: no off-screen picture of %d x %d", width, height);
        return;
    }
    target->retain();
    targetHeight = height;
    target->begin({0, 0, 0, 0});
}

void Graphics::EndTexture(int imageIndex) {
    if (!target) return;
    target->end();
    if (imageIndex >= 0 && imageIndex < IMAGE_MAX) {
        pf::SafeRelease(g_Image[imageIndex]);
        if (TargetPicture* picture = TargetPicture::create(target)) {
            picture->retain();
            g_Image[imageIndex] = picture;
        }
    }
    pf::SafeRelease(target);
}

void Graphics::WriteTexture(const char* name) {
    if (!target) return;
    target->end();
    if (name) {
        char file[256];
        snprintf(file, sizeof file, "%s.png", name);
        target->saveToPng(pf::FileUtils::get().writablePath() + file);
    }
    pf::SafeRelease(target);
}
