/*
 * Turns picture files, decoded images and existing device textures into autoreleased Texture
 * objects. The loading paths meet in createWithPremultipliedImage, which uploads the pixels, and
 * end in createWithDeviceTexture, which builds the object. makeAhead parks finished textures in
 * one shared list, each with a reference of its own, and createWithFile looks there before it
 * reads the file.
 */
#include "platform/texture.h"

#include <utility>
#include <vector>

#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/log.h"

namespace pf {

namespace {
std::vector<Texture*>& MadeAhead() {
    static std::vector<Texture*> textures;
    return textures;
}
}  // namespace

Texture* Texture::createWithFile(const std::string& path) {
    std::vector<Texture*>& ahead = MadeAhead();
    for (auto it = ahead.begin(); it != ahead.end(); ++it) {
        if ((*it)->name_ != path) continue;
        Texture* texture = *it;
        // erase invalidates the iterator, so the pointer is copied out first and the loop is left
        // at once.
        ahead.erase(it);
        // The list's hold passes to the pool, as a fresh texture's would.
        texture->autorelease();
        return texture;
    }
    Image image;
    if (!LoadPremultipliedImageFile(path, &image)) {
        Log("texture: cannot load %s", path.c_str());
        return nullptr;
    }
    Texture* texture = createWithPremultipliedImage(image);
    // Entries made ahead are found by this name, so the path is kept exactly as it was asked for.
    if (texture) texture->name_ = path;
    return texture;
}

void Texture::makeAhead(const std::string& path) {
    for (const Texture* texture : MadeAhead())
        if (texture->name_ == path) return;
    // The loop above found no entry for the path, so this call loads the file rather than taking
    // from the list.
    Texture* texture = createWithFile(path);
    if (!texture) return;
    texture->retain();
    MadeAhead().push_back(texture);
}

void Texture::dropMadeAhead() {
    for (Texture*& texture : MadeAhead()) SafeRelease(texture);
    MadeAhead().clear();
}

Texture* Texture::createWithImage(const Image& straightAlpha) {
    // The temporary copy selects the rvalue overload, so the caller's pixels stay unmultiplied.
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
    // Id 0 stands for no texture, here and in the destructor.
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
