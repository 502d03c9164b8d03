#include "platform/texture.h"

#include <utility>

#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/log.h"

namespace pf {

Texture* Texture::createWithFile(const std::string& path) {
    Image image;
    if (!LoadPremultipliedImageFile(path, &image)) {
        Log("texture: cannot load %s", path.c_str());
        return nullptr;
    }
    Texture* texture = createWithPremultipliedImage(image);
    if (texture) texture->name_ = path;
    return texture;
}

Texture* Texture::createWithImage(const Image& straightAlpha) {
    return createWithImage(Image(straightAlpha));
}

Texture* Texture::createWithImage(Image&& straightAlpha) {
    Image premultiplied = std::move(straightAlpha);
    PremultiplyAlpha(&premultiplied);
    return createWithPremultipliedImage(premultiplied);
}

Texture* Texture::createWithPremultipliedImage(const Image& premultiplied) {
    RenderDevice* device = Director::get().device();
    if (!device || premultiplied.width <= 0 || premultiplied.height <= 0) return nullptr;
    TextureId id =
        device->createTexture(premultiplied.width, premultiplied.height, premultiplied.rgba.data());
    if (!id) return nullptr;
    return createWithDeviceTexture(id, premultiplied.width, premultiplied.height, true);
}

Texture* Texture::createWithDeviceTexture(TextureId id, int width, int height, bool owned) {
    auto* texture = new Texture();
    texture->id_ = id;
    texture->width_ = width;
    texture->height_ = height;
    texture->owned_ = owned;
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    RenderDevice* device = Director::get().device();
    if (owned_ && id_ && device) device->destroyTexture(id_);
}

}  // namespace pf
