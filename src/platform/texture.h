// A picture uploaded once to the render device. Sizes are in points (1 point = 1 pixel of the
// picture; the content scale factor is 1).
#pragma once

#include <string>

#include "platform/image.h"
#include "platform/ref.h"
#include "platform/render_device.h"
#include "platform/types.h"

namespace pf {

class Texture : public Ref {
public:
    // Resource-relative or absolute path; nullptr when the file is missing or not a picture.
    // The result is autoreleased. A texture made ahead of the path is handed out, once.
    static Texture* createWithFile(const std::string& path);
    // Makes the texture of `path` now, for the createWithFile that asks for it later.
    static void makeAhead(const std::string& path);
    // Lets go of the textures made ahead and never asked for.
    static void dropMadeAhead();
    static Texture* createWithImage(const Image& straightAlpha);
    // The same, premultiplying the picture where it lies instead of in a copy.
    static Texture* createWithImage(Image&& straightAlpha);
    // A picture whose colour is multiplied by alpha already, uploaded as it is.
    static Texture* createWithPremultipliedImage(const Image& premultiplied);
    // Wraps a device texture that someone else filled (a render target's); `owned` decides
    // whether this object destroys it.
    static Texture* createWithDeviceTexture(TextureId id, int width, int height, bool owned);
    ~Texture() override;

    TextureId id() const { return id_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    Texture() = default;
    TextureId id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool owned_ = true;
    std::string name_;
};

}  // namespace pf
