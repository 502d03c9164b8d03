// A textured quad node: a rectangle of a texture with flips, blend function and program.
#pragma once

#include "platform/node.h"
#include "platform/program.h"
#include "platform/texture.h"

namespace pf {

// The camera eye of a sprite. Kept for callers that set it; the orthographic projection
// makes it inert while the eye stays on the z axis.
struct CameraEye {
    float x = 0, y = 0, z = 0;
};

class Sprite : public Node {
public:
    // The whole texture, or the rectangle (x, y, w, h) of it in texture points, top-left origin.
    // Autoreleased; nullptr without a texture.
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, Rect rect);
    // The whole picture of a file; nullptr when it cannot be loaded.
    static Sprite* create(const std::string& path);
    ~Sprite() override;

    Texture* texture() const { return texture_; }
    void setTexture(Texture* texture);
    // Texture points, top-left origin; also sets the content size.
    void setTextureRect(Rect rect);
    Rect textureRect() const { return rect_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc blendFunc() const { return blend_; }
    // nullptr puts the built-in program back.
    void setProgram(Program* program);
    Program* program() const { return program_; }
    void setEye(CameraEye eye) { eye_ = eye; }
    CameraEye eye() const { return eye_; }
    // The eye a new sprite starts with, looking at the centre of the design screen.
    static CameraEye DefaultEye();

    // The four corners (bottom-left, bottom-right, top-left, top-right) as drawn.
    void quadVertices(const Affine& transform, Vertex out[4]) const;

protected:
    Sprite();
    void draw(const Affine& transform) override;

private:
    Texture* texture_ = nullptr;
    Program* program_ = nullptr;
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_;
    CameraEye eye_;
};

// A holder of one texture, as sheets keep theirs; draws nothing itself.
class SpriteBatch : public Node {
public:
    static SpriteBatch* createWithTexture(Texture* texture, int capacity);  // autoreleased
    static SpriteBatch* create(const std::string& path, int capacity);
    ~SpriteBatch() override;
    Texture* texture() const { return texture_; }
    int capacity() const { return capacity_; }

private:
    SpriteBatch() = default;
    Texture* texture_ = nullptr;
    int capacity_ = 0;
};

}  // namespace pf
