/*
 * Turns a texture rectangle into four coloured vertices and submits them to the render device. The
 * rectangle set by setTextureRect gives both the content size and the texture coordinates, while
 * quadVertices applies flips, tint and transform. draw uses that result directly, and
 * ProgressTimer calls the same method with an identity transform to sample the sprite. Sprites and
 * batches hold their own reference to the texture.
 */
#include "platform/sprite.h"

#include <utility>

#include "platform/director.h"

namespace pf {

CameraEye Sprite::DefaultEye() {
    // On the z axis through the design screen's centre; the distance is what a 60-degree field
    // of view needs to see the whole height.
    const Size design = Director::get().designSize();
    return {0, 0, design.height / 1.1566f};
}

Sprite::Sprite() : eye_(DefaultEye()) {}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture,
                             {0, 0, texture->contentSize().width, texture->contentSize().height});
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rect) {
    if (!texture) return nullptr;
    auto* sprite = new Sprite();
    sprite->setTexture(texture);
    sprite->setTextureRect(rect);
    sprite->setAnchorPoint(0.5f, 0.5f);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& path) {
    // A null texture from a failed load comes back as a null sprite.
    return createWithTexture(Texture::createWithFile(path));
}

Sprite::~Sprite() {
    SafeRelease(texture_);
    SafeRelease(program_);
}

void Sprite::setTexture(Texture* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    SafeRelease(texture_);
    texture_ = texture;
}

void Sprite::setTextureRect(Rect rect) {
    rect_ = rect;
    // Layout follows the rectangle, so changing it also resizes the node.
    setContentSize({rect.w, rect.h});
}

void Sprite::setProgram(Program* program) {
    if (program == program_) return;
    if (program) program->retain();
    SafeRelease(program_);
    program_ = program;
}

void Sprite::quadVertices(const Affine& transform, Vertex out[4]) const {
    const float w = rect_.w, h = rect_.h;
    // The full 0..1 range stands when there is no texture or it has no size, which also avoids
    // dividing by zero.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture_ && texture_->pixelsWide() > 0 && texture_->pixelsHigh() > 0) {
        const float tw = static_cast<float>(texture_->pixelsWide());
        const float th = static_cast<float>(texture_->pixelsHigh());
        // For example, x = 32 and w = 64 in a texture 256 pixels wide give u0 = 0.125 and u1 =
        // 0.375.
        u0 = rect_.x / tw;
        u1 = (rect_.x + rect_.w) / tw;
        v0 = rect_.y / th;  // top edge of the rectangle
        v1 = (rect_.y + rect_.h) / th;
    }
    // Only the texture coordinates swap, so a flip mirrors the picture without moving the corners.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    const Color3B c = color();
    const unsigned op = opacity();
    // Premultiplies by opacity, truncating: a channel of 200 at opacity 128 becomes 25600 / 255 =
    // 100.
    const Color4B color{static_cast<uint8_t>(c.r * op / 255), static_cast<uint8_t>(c.g * op / 255),
                        static_cast<uint8_t>(c.b * op / 255), static_cast<uint8_t>(op)};
    const Vec2 local[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    const float us[4] = {u0, u1, u0, u1};
    // Points run upwards but texture rows run down, so the two bottom corners take v1, the
    // rectangle's lower edge.
    const float vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transform.apply(local[i]);
        out[i] = Vertex{p.x, p.y, us[i], vs[i], color};
    }
}

void Sprite::draw(const Affine& transform) {
    RenderDevice* device = Director::get().device();
    if (!device || !texture_ || rect_.w <= 0 || rect_.h <= 0) return;
    Vertex corners[4];
    quadVertices(transform, corners);
    const ProgramId program = program_ ? program_->id() : device->textureColorProgram();
    device->drawQuad(corners, texture_->id(), program, blend_);
}

SpriteBatch* SpriteBatch::createWithTexture(Texture* texture, int capacity) {
    if (!texture) return nullptr;
    auto* batch = new SpriteBatch();
    texture->retain();
    batch->texture_ = texture;
    batch->capacity_ = capacity;
    batch->autorelease();
    return batch;
}

SpriteBatch* SpriteBatch::create(const std::string& path, int capacity) {
    return createWithTexture(Texture::createWithFile(path), capacity);
}

SpriteBatch::~SpriteBatch() {
    SafeRelease(texture_);
}

}  // namespace pf
