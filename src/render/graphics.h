// Graphics (g_Grp): the immediate-mode renderer over the engine's sprites. Callers use logical
// coordinates (640 x 1138, origin top-left, y down); engine x = x + screenOffsetX and
// engine y = 1138 - (y + screenOffsetY). Every draw visits one ready-made sprite at once (the
// device batches underneath) and puts that sprite's one-draw settings back.
//
// Where the members live:
//   graphics_bank.cpp            construction, screen metrics, sprite bank, loose images, queries
//   graphics_blit.cpp            the common blit, additive, mirrored and colour-multiplied forms
//   graphics_blit_transform.cpp  SpriteBlt5, the plain SpriteBlt3 and SpriteBltSize
//   graphics_blit_color.cpp      the colour-mode path, SpriteBlt2/4/6, colour SpriteBlt3/Size
//   graphics_image.cpp           loose-image draws
//   graphics_number.cpp          image numbers
//   graphics_primitives.cpp      fills, outlines, lines, clipping
//   graphics_box.cpp             nine- and eight-piece boxes
//   graphics_child.cpp           child sprites
//   graphics_texture.cpp         off-screen pictures; back_buffer.cpp, timer_process.cpp
#pragma once

#include <cstdint>

#include "platform/program.h"
#include "platform/progress_timer.h"
#include "platform/render_target.h"
#include "platform/sprite.h"
#include "render/color_shader.h"

constexpr int SPRITE_SLOT_MAX = 31;
constexpr int NUMBER_FONT_MAX = 20;
constexpr int NO_PIVOT = 1779;
constexpr int LOGICAL_WIDTH = 640;
constexpr int LOGICAL_HEIGHT = 1138;

struct SpriteFrame {
    int16_t x, y, w, h;  // rectangle in the sheet picture, texture points
    int16_t cx, cy;      // hot spot from the top-left corner
    int16_t extraA[4];   // [0], [1] move the default rotation centre
    int16_t extraB[4];
    pf::Sprite* sprite;  // retained
};

struct SpriteSlot {
    int16_t frameCount;  // 0 = empty
    SpriteFrame* frames;
    pf::SpriteBatch* batch;  // holds the sheet texture, retained
};

// Digit glyphs of one image-number font: digit d is frame firstFrame + d, the comma + 10.
struct NumberFont {
    int16_t sheet;
    int16_t firstFrame;
    int16_t advance;  // -1: each glyph's own width
    int16_t valign;   // 0 centred on y, 1 top at y, 2 bottom at y, else the hot spot at y
    int16_t extraFrame;
};

class Graphics {
public:
    Graphics();
    // The renderer lives until the process ends; deleting it (tests) gives back what it holds.
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // --- Screen metrics, sprite bank, loose images, frame queries ---
    void SetScreenRate();
    int LoadSprite(int slot, const char* name);
    int LoadSprite(int slot, const char* pictureName, const char* descriptionName);
    void UnloadSprite(int slot);
    bool HasSheet(int slot) const;
    // The game's sheets and background picture, where they are missing: decoded ahead on other
    // threads when a game is near, made when it starts.
    void PrefetchGamePictures();
    void LoadGamePictures();
    pf::Sprite* LoadImage(const char* name);
    void UnloadImage(pf::Sprite* image);
    void LoadImage_DownLoads(int index, const char* fileName);
    int GetSpriteSizeX(int slot, int frame);
    int GetSpriteSizeY(int slot, int frame);
    int GetSpriteCenterX(int slot, int frame);
    int GetSpriteCenterY(int slot, int frame);
    pf::Vec2 GetSpritePos(int slot, int frame, int x, int y);
    void SetAlignPos(pf::Sprite* sprite, int align);

    // --- Sheet blits: the frame's hot spot at logical (x, y). flags 0x01 mirror horizontally,
    // 0x10 vertically; mode is the colour-mode word, value its colour or grey level. ---
    void SpriteBlt(int slot, int frame, float x, float y, int flags);
    void SpriteBltAdd(int slot, int frame, float x, float y, int flags);
    void SpriteBltH(int slot, int frame, float x, float y);
    void SpriteBlt(int slot, int frame, float x, float y, int r, int g, int b);
    void SpriteBlt(int slot, int frame, float x, float y, int r, int g, int b, int alpha);
    void SpriteBlt(int slot, int frame, float x, float y, int r, int g, int b, int alpha,
                   int angle);
    void SpriteBlt2(int slot, int frame, int x, int y, int alpha, int mode, int value, int flags);
    void SpriteBlt5(int slot, int frame, int x, int y, int angle, int flags);
    void SpriteBlt6(int slot, int frame, int x, int y, int alpha, int mode, int value, int angle,
                    int flags);
    void SpriteBlt3(int slot, int frame, float x, float y, float sx, float sy);
    void SpriteBlt3(int slot, int frame, float x, float y, float sx, float sy, int alpha, int mode,
                    int value, int flags);
    void SpriteBlt3(int slot, int frame, float x, float y, float sx, float sy, int alpha, int mode,
                    int value, int r, int g, int b, int flags);
    void SpriteBlt4(int slot, int frame, int x, int y, int ox, int oy, int w, int h, int alpha,
                    int mode, int value, int flags);
    void SpriteBltSize(int slot, int frame, float x, float y, float sx, float sy);
    void SpriteBltSize(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                       int mode, int value);
    void SpriteBltSize(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                       int mode, int value, int r, int g, int b);
    void SetShake();
    void SetAddGamma(pf::Sprite* image);
    void ResetAddGamma(pf::Sprite* image);

    // --- Loose-image draws: the anchor point given by align (0..8) at logical (x, y) ---
    void DrawImage(pf::Sprite* image, int x, int y, int flags, int align);
    void DrawImageSize(pf::Sprite* image, int x, int y, float scale, int align);
    void DrawImage(pf::Sprite* image, float x, float y, int r, int g, int b, float scale,
                   int align);
    void DrawImage2(pf::Sprite* image, int x, int y, int alpha, int mode, int value, int flags,
                    int align);
    void DrawImage3(pf::Sprite* image, int x, int y, float sx, float sy, int alpha, int mode,
                    int value, int flags, int align);
    void DrawImage4(pf::Sprite* image, int x, int y, int ox, int oy, int w, int h, int alpha,
                    int mode, int value, int flags, int align);
    void DrawImage5(pf::Sprite* image, int x, int y, int ox, int oy, int w, int h, int alpha,
                    int mode, int value, float scale, int align);

    // --- Image numbers; align 0 starts at x, 1 centred on x, 2 ends at x ---
    void CreateNumber(int font, int sheet, int firstFrame, int advance, int valign, int extraFrame);
    void SetFillZeroNumber(int digits);
    void SetComma(int x, int y);
    void DrawImageNumber(int font, long long value, int x, int y, int align);
    void DrawImageNumber(int font, long long value, int x, int y, int align, int alpha);
    void DrawImageNumber(int font, long long value, int x, int y, int alpha, int mode,
                         int colorValue, float sx, float sy, int align);
    void DrawNumber(int font, int value, int x, int y, int alpha, int mode, int colorValue,
                    float scale, int align);
    int GetFrontNumberPos() const { return frontNumberPos; }
    int GetBackNumberPos() const { return backNumberPos; }

    // --- Primitives, clipping, boxes (colours 0..255, only the low 8 bits count) ---
    void FillRect(int x, int y, int w, int h, int r, int g, int b, int a);
    void FillRectAlpha(int x, int y, int w, int h, int r, int g, int b, int a);
    void DrawRect(int x, int y, int w, int h, int r, int g, int b);
    void DrawRect(int x, int y, int w, int h, int r, int g, int b, int lineWidth);
    void DrawLine(int x1, int y1, int x2, int y2, int r, int g, int b);
    void SetClip(int x, int y, int w, int h);
    void EndClip();
    void DrawBox(int slot, int firstFrame, int x, int y, int width, int height, int tileW,
                 int tileH);
    void DrawBox2(int slot, int firstFrame, int x, int y, int width, int height, int tileW,
                  int tileH, int level);

    // --- Child sprites: a frame drawn with the frames attached to it ---
    void AddChild(int parentSlot, int parentFrame, int childSlot, int childFrame, int z);
    void AddChild(int parentSlot, int parentFrame, int childSlot, int childFrame, int z, int dx,
                  int dy);
    void AddChild(int parentSlot, int parentFrame, int childSlot, int childFrame, int z, int dx,
                  int dy, int angle, int alpha, bool mirror);
    void SetChildRotate(int parentSlot, int parentFrame, int childSlot, int childFrame, int angle);
    void SetChildRotate(int parentSlot, int parentFrame, int childSlot, int childFrame, int angle,
                        int dx, int dy);
    void ResetChild(int slot, int frame);
    // The renderer's interface keeps these resets of a whole sheet or of per-frame extras that
    // this renderer does not hold; they do nothing, and nothing here calls them.
    void ResetChild(int slot) {}
    void ResetParentsInfo(int slot, int frame) {}
    void ResetParentsInfo(int slot) {}
    void ResetSubMoveInfo(int slot, int frame) {}
    void ResetSubMoveInfo(int slot) {}
    void ResetRotateInfo(int slot, int frame) {}
    void ResetRotateInfo(int slot) {}
    void ResetAniSubInfo(int slot) {}

    // --- Off-screen pictures ---
    void StartTexture(int width, int height);
    int GetTexturePos(int y) const { return y + LOGICAL_HEIGHT - targetHeight; }
    void EndTexture(int imageIndex);
    void WriteTexture(const char* name);

    // --- State ---
    pf::Program* colorProgram;
    SpriteSlot slots[SPRITE_SLOT_MAX];
    NumberFont numberFonts[NUMBER_FONT_MAX];
    bool commaOn;
    int fillZero;
    int commaX, commaY;
    int rotate;  // degrees, one-shot for the next blit
    int pivotX, pivotY;
    int shakeMode;
    int backNumberPos, frontNumberPos;
    int shakeTime;
    int zoom;
    int screenOffsetX;  // the side bar's width on screens wider than the game, else 0
    int screenOffsetY;  // minus the bar's height above and below on taller screens, else 0
    pf::RenderTarget* target;
    int targetHeight;
    pf::BlendFunc savedBlend;
    pf::Sprite* eyeSprite;
    float eyeX, eyeY, eyeZ;

private:
    // How a member runs the colour path of the shader.
    struct ColorPath {
        bool additive;     // mode bit 0x1000000 blends additively
        bool keepProgram;  // the sprite keeps colorProgram afterwards
        bool relink;       // putting colorProgram on a sprite binds "a_texCoord" and links again
        bool greyLevel;    // bit 0x10000000 is the flat grey level (colour type 5), not flat colour
    };
    // The placement rules of the members around the common blit.
    enum class BltKind { kCommon, kAdditive, kMirrored, kColored };

    // 0..255, for colour and opacity arguments.
    static uint8_t Byte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
    const SpriteFrame* Frame(int slot, int frame) const;
    int LoadSheet(int slot, const char* pictureName, const char* descriptionName, bool clip);
    void FillEngineRect(int x, int y, int w, int h, pf::Color4F color);
    // The whole-number loose-image placement: the anchor code's point at logical (x, y).
    void PlaceImage(pf::Sprite* image, int x, int y, int align);
    void ApplyEye(pf::Sprite* sprite) const { sprite->setEye({eyeX, eyeY, eyeZ + zoom}); }
    // What every sheet blit starts from: the frame, its sprite and the point its hot spot goes
    // to, offsets and shake added. T is int for the whole-number members. Empty when the frame
    // is absent, and then the one-shot rotation stays for the next blit.
    template <typename T>
    struct BlitStart {
        const SpriteFrame* f = nullptr;
        pf::Sprite* sprite = nullptr;
        T px = 0, py = 0;
        explicit operator bool() const { return f != nullptr; }
    };
    // Where a fractional blit's point comes from.
    enum class BlitPoint {
        kOffset,         // screen offsets added, every shake mode
        kOffsetOneAxis,  // screen offsets added, only shake modes 1 and 2 (the scaled members)
        kEngineOneAxis,  // no screen offsets, only shake modes 1 and 2 (SpriteBltSize)
    };
    BlitStart<float> BeginBlit(int slot, int frame, float x, float y,
                               BlitPoint point = BlitPoint::kOffset) const;
    BlitStart<int> BeginBlit(int slot, int frame, int x, int y) const;
    // After a turned blit: the sprite unturned again, the one-shot rotation spent.
    void EndTurn(pf::Sprite* sprite) {
        sprite->setRotation(0);
        rotate = 0;
    }
    // After a blit: the frame's sprite unmirrored and unturned again, the one-shot rotation spent.
    void EndBlit(pf::Sprite* sprite) {
        sprite->setFlipX(false);
        sprite->setFlipY(false);
        EndTurn(sprite);
    }
    // The members that honour the pivot spend it with the rotation.
    void ClearPivot() { pivotX = pivotY = NO_PIVOT; }
    // The shake displacement of this frame, -2..1.
    static int ShakeStep();
    // singleAxis: only shakeMode 1 and 2 move (the scaled and unoffset members).
    void Shake(float* px, float* py, bool singleAxis) const;
    void Shake(int* px, int* py) const;
    void BltFamily(const BlitStart<float>& b, int flags, BltKind kind);
    // Both frames of a child operation; false when either is absent, which does nothing.
    bool ChildFrames(int parentSlot, int parentFrame, int childSlot, int childFrame,
                     const SpriteFrame** parent, const SpriteFrame** child) const;
    // The SpriteBltSize placement: top-left corner at the point, scaled and turned by rotate
    // about that corner.
    void PlaceSizeBlt(const BlitStart<float>& b, float sx, float sy) const;
    // Visits the sprite through colorProgram with the colour mode (mode != 0) and puts the
    // uniforms back.
    void VisitColored(pf::Sprite* sprite, int alpha, int mode, int value, ColorPath path);
    // Mode 0: opacity alpha and a visit; otherwise the colour path.
    void VisitWithMode(pf::Sprite* sprite, int alpha, int mode, int value, ColorPath path,
                       bool eyeWhenPlain = true);
    // The visit of the scaled colour-mode members: colour (r, g, b) when r >= 0, their colour
    // path, then colour, scale and opacity put back.
    void VisitScaled(pf::Sprite* sprite, int alpha, int mode, int value, int r, int g, int b);
    // The scaled colour-mode blit shared by SpriteBlt3 and the image numbers; r < 0 keeps the
    // sprite's colour.
    void Blt3Colored(int slot, int frame, float x, float y, float sx, float sy, int alpha, int mode,
                     int value, int r, int g, int b, int flags);
    void BltSizeColored(int slot, int frame, float x, float y, float sx, float sy, int alpha,
                        int mode, int value, int r, int g, int b);
    enum class NumberForm { kPlain, kAlpha, kScaled, kDrawNumber };
    void DrawNumberGlyphs(int font, long long value, int x, int y, NumberForm form, int alpha,
                          int mode, int colorValue, float sx, float sy, int align);
    void ClearNumberSettings();

    ColorUniforms colorUniforms;
};

// An off-screen picture with its own placement, shown centred on (posX, posY).
class BackBuffer {
public:
    BackBuffer() = default;
    ~BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    void Create(int width, int height);
    void StartDraw();
    void SetPosition(float x, float y) { posX = x, posY = y; }
    void SetRotate(float degrees) { angle = degrees; }
    void SetScale(float sx, float sy) { scaleX = sx, scaleY = sy; }
    void EndDraw();

    pf::RenderTarget* texture = nullptr;
    float posX = 0, posY = 0;
    float angle = 0;
    float scaleX = 1, scaleY = 1;
};

// A radial progress display of one picture.
class TimerProcess {
public:
    TimerProcess() = default;
    ~TimerProcess() { Free(); }
    TimerProcess(const TimerProcess&) = delete;
    TimerProcess& operator=(const TimerProcess&) = delete;

    void Load(const char* fileName);
    void Draw(float x, float y, float percentage);
    void Free();

    pf::ProgressTimer* timer = nullptr;
};
