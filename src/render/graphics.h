// Graphics (g_Grp): the immediate-mode renderer over the engine's sprites. Callers use logical
// coordinates (640 x 1138, origin top-left, y down); engine x = x + screenOffsetX and
// engine y = 1138 - (y + screenOffsetY).
#pragma once

#include <cstdint>

#include "platform/program.h"
#include "platform/sprite.h"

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

// Digit glyphs of one image-number font: a sheet and the frames of 0..9 and the signs.
struct NumberFont {
    int sheet;
    int firstFrame;
    int commaFrame;
    int minusFrame;
    int gap;
};

class Graphics {
public:
    Graphics();
    ~Graphics() {}

    // --- Screen metrics and the sprite bank ---
    void SetScreenRate();
    int LoadSprite(int slot, const char* name);
    int LoadSprite(int slot, const char* pictureName, const char* descriptionName);
    void UnloadSprite(int slot);
    pf::Sprite* LoadImage(const char* name);
    void UnloadImage(pf::Sprite* image);
    int GetSpriteSizeX(int slot, int frame);
    int GetSpriteSizeY(int slot, int frame);
    int GetSpriteCenterX(int slot, int frame);
    int GetSpriteCenterY(int slot, int frame);
    pf::Vec2 GetSpritePos(int slot, int frame, int x, int y);
    void SetAlignPos(pf::Sprite* sprite, int align);

    // --- Blits ---
    // Frame with its hot spot at (x, y); flags 0x01 mirror horizontally, 0x10 vertically.
    void SpriteBlt(int slot, int frame, float x, float y, int flags);

    // --- Image numbers ---
    void CreateNumber(int font, int sheet, int firstFrame, int commaFrame, int minusFrame, int gap);

    // --- Primitives ---
    void FillRect(int x, int y, int w, int h, int r, int g, int b, int a);
    void FillRectAlpha(int x, int y, int w, int h, int r, int g, int b, int a);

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
    int screenOffsetX;
    int screenOffsetY;  // the letterbox bar height
    pf::BlendFunc savedBlend;
    pf::Sprite* eyeSprite;
    float eyeX, eyeY, eyeZ;

private:
    const SpriteFrame* Frame(int slot, int frame) const;
    int LoadSheet(int slot, const char* pictureName, const char* descriptionName, bool clip);
    void FillEngineRect(int x, int y, int w, int h, pf::Color4F color);
};
