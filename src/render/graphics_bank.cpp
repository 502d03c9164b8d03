/*
 * Sets up the renderer and owns the pictures it draws from. A sheet is loaded from an .ani
 * description and a .png picture into a slot, as one retained batch and one retained sprite per
 * frame; the slot's batch pointer marks it as loaded. Loose images are single retained sprites,
 * some of them kept in g_Image. Queries go through Frame, which answers nullptr for whatever is
 * absent, so callers get zeros instead of a bad read.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/contract.h"
#include "core/globals.h"
#include "core/resource_list.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "render/graphics.h"
#include "save/data_file.h"

Graphics::Graphics()
    : colorProgram(nullptr),
      commaOn(false),
      fillZero(0),
      commaX(0),
      commaY(0),
      rotate(0),
      pivotX(NO_PIVOT),
      pivotY(NO_PIVOT),
      shakeMode(0),
      backNumberPos(0),
      frontNumberPos(0),
      shakeTime(0),
      zoom(0),
      screenOffsetX(0),
      screenOffsetY(0),
      target(nullptr),
      targetHeight(0),
      eyeSprite(nullptr),
      eyeX(0),
      eyeY(0),
      eyeZ(0) {
    // LoadSheet and UnloadSprite read a slot before anything is loaded into it, so the counts and
    // pointers must start at zero.
    memset(slots, 0, sizeof slots);
    memset(numberFonts, 0, sizeof numberFonts);
    colorProgram = BuildColorProgram();
    colorUniforms.Lookup(colorProgram);
    // A fresh program holds zeros, uniColor.a included; start as a finished colour draw leaves it
    // so that grey and negative draw at full strength from the first one.
    colorUniforms.Reset(colorProgram);
    // Reset leaves alphaKey alone, so its starting value is set here.
    if (colorProgram) colorProgram->setUniform(colorUniforms.alphaKey, 0.0f);
    eyeSprite = pf::Sprite::create(std::string(resources::kCameraEyePicture) + ".png");
    if (eyeSprite) eyeSprite->retain();
    // Without the eye picture the default eye is used, so the eye values are set either way.
    const pf::CameraEye eye = eyeSprite ? eyeSprite->eye() : pf::Sprite::DefaultEye();
    eyeX = eye.x;
    eyeY = eye.y;
    eyeZ = eye.z;
}

Graphics::~Graphics() {
    for (int i = 0; i < SPRITE_SLOT_MAX; ++i) UnloadSprite(i);
    pf::SafeRelease(target);
    pf::SafeRelease(eyeSprite);
    pf::SafeRelease(colorProgram);
}

// Works out the offsets that centre the game on the screen; a size that is not positive leaves the
// earlier offsets. A 1280 x 2560 screen is taller than the game: 2560 - 1280 * 1138 / 640 = 284
// spare pixels, halved for one bar and scaled by 640 / 1280, which gives screenOffsetY = -71.
void Graphics::SetScreenRate() {
    const float w = static_cast<float>(EMUL_WIDTH);
    const float h = static_cast<float>(EMUL_HEIGHT);
    if (w <= 0 || h <= 0) return;
    const pf::Size visible = pf::VisibleSizeFor({w, h}, {LOGICAL_WIDTH, LOGICAL_HEIGHT});
    if (visible.width > LOGICAL_WIDTH) {
        // Bars at the sides: the game keeps its height and moves right by the left bar.
        screenOffsetX = static_cast<int>((visible.width - LOGICAL_WIDTH) / 2);
        screenOffsetY = 0;
        return;
    }
    screenOffsetX = 0;
    screenOffsetY = static_cast<int>(-0.5f * (640.0f / w) * (h - w * 1138.0f / 640.0f));
}

int Graphics::LoadSprite(int slot, const char* name) {
    return LoadSheet(slot, name, name, true);
}

int Graphics::LoadSprite(int slot, const char* pictureName, const char* descriptionName) {
    return LoadSheet(slot, pictureName, descriptionName, false);
}

// Returns 1 when the slot is filled, else 0. The old sheet is unloaded first, so a load that fails
// leaves the slot empty rather than with its former frames. clip, set by the one-name LoadSprite,
// cuts frames to the picture's edges.
int Graphics::LoadSheet(int slot, const char* pictureName, const char* descriptionName, bool clip) {
    TAMBLE_ASSERT(slot >= 0 && slot < SPRITE_SLOT_MAX && pictureName && descriptionName);
    // Repeats the assert's condition, so a bad argument still ends here if the assert lets the
    // program go on.
    if (slot < 0 || slot >= SPRITE_SLOT_MAX || !pictureName || !descriptionName) return 0;
    SpriteSlot& s = slots[slot];
    if (s.frameCount > 0) UnloadSprite(slot);

    char path[256];
    snprintf(path, sizeof path, "%s.ani", descriptionName);
    DataFileCtrl file;
    if (!file.OpenReverseEndian(path) && clip) {
        s.frameCount = 0;
        file.Close();
        return 0;
    }
    const int16_t count = file.ReadShort();
    if (count <= 0) {
        s.frameCount = 0;
        file.Close();
        return 0;
    }
    snprintf(path, sizeof path, "%s.png", pictureName);
    pf::SpriteBatch* batch = pf::SpriteBatch::create(path, 29);
    if (!batch) {
        // No picture to cut frames from: the slot stays empty.
        pf::Log("sprite sheet %s has no picture", pictureName);
        file.Close();
        return 0;
    }
    batch->retain();
    s.batch = batch;
    s.frameCount = count;
    // The parentheses zero the array: frames without the optional extras keep zeros there, and
    // sprite starts as nullptr.
    s.frames = new SpriteFrame[count]();
    const int tw = static_cast<int>(batch->texture()->contentSize().width);
    const int th = static_cast<int>(batch->texture()->contentSize().height);
    for (int i = 0; i < count; ++i) {
        SpriteFrame& f = s.frames[i];
        // Each record is a flag byte, six shorts and then four more shorts for each flag set. The
        // reads must keep this order and number, or every later frame is read from the wrong
        // place.
        const uint8_t flags = file.ReadByte();
        f.x = file.ReadShort();
        f.y = file.ReadShort();
        f.w = file.ReadShort();
        f.h = file.ReadShort();
        f.cx = file.ReadShort();
        f.cy = file.ReadShort();
        if (flags & 0x01)
            for (int16_t& v : f.extraA) v = file.ReadShort();
        if (flags & 0x10)
            for (int16_t& v : f.extraB) v = file.ReadShort();
        if (clip) {
            // With a picture 512 wide, a frame at x = 500 with w = 20 is cut to 12.
            if (f.x + f.w > tw) f.w = static_cast<int16_t>(tw - f.x);
            if (f.y + f.h > th) f.h = static_cast<int16_t>(th - f.y);
        }
        f.sprite = pf::Sprite::createWithTexture(
            batch->texture(), {static_cast<float>(f.x), static_cast<float>(f.y),
                               static_cast<float>(f.w), static_cast<float>(f.h)});
        // A frame whose sprite could not be made keeps its place, so the numbers of the frames
        // after it do not shift; Frame reports it as absent.
        if (f.sprite) f.sprite->retain();
    }
    file.Close();
    return 1;
}

bool Graphics::HasSheet(int slot) const {
    return slot >= 0 && slot < SPRITE_SLOT_MAX && slots[slot].batch;
}

// Asks for the same .png names that LoadSheet and LoadImage build later, and only for pictures not
// loaded yet. The .ani descriptions are not part of it.
void Graphics::PrefetchGamePictures() {
    std::vector<std::string> files;
    for (const resources::SheetLoad& s : resources::kGameSheets)
        if (!HasSheet(s.slot)) files.push_back(std::string(s.name) + ".png");
    if (!g_Image[resources::kGameImage])
        files.push_back(std::string(resources::kGamePicture) + ".png");
    if (!files.empty()) pf::PrefetchImageFiles(files);
}

void Graphics::LoadGamePictures() {
    // Decoding them side by side keeps the first frame of a stage within a frame's time.
    PrefetchGamePictures();
    // Sheets already in their slots are skipped, so calling this again only retries what is still
    // absent.
    for (const resources::SheetLoad& s : resources::kGameSheets)
        if (!HasSheet(s.slot)) LoadSprite(s.slot, s.name);
    if (!g_Image[resources::kGameImage])
        g_Image[resources::kGameImage] = LoadImage(resources::kGamePicture);
}

// Frees a slot and leaves it ready for another load; an empty slot is left as it is, which lets
// the destructor call this for every slot.
void Graphics::UnloadSprite(int slot) {
    TAMBLE_ASSERT(slot >= 0 && slot < SPRITE_SLOT_MAX);
    if (slot < 0 || slot >= SPRITE_SLOT_MAX) return;
    SpriteSlot& s = slots[slot];
    if (!s.batch) return;
    for (int i = 0; i < s.frameCount; ++i) {
        pf::Sprite* sprite = s.frames[i].sprite;
        if (!sprite) continue;
        // A frame of a sheet that is gone is drawn by no parent and carries no children.
        sprite->removeAllChildren();
        // The slot's own reference keeps the sprite alive through both detaching calls, so the
        // release comes last.
        sprite->removeFromParent();
        pf::SafeRelease(s.frames[i].sprite);
    }
    delete[] s.frames;
    s.frames = nullptr;
    // Cleared only after the loop, which needs the count; from here on Frame refuses each frame
    // number of this slot.
    s.frameCount = 0;
    pf::SafeRelease(s.batch);
}

// Takes the name without its extension. The sprite comes back retained, so the caller has to hand
// it to UnloadImage in the end.
pf::Sprite* Graphics::LoadImage(const char* name) {
    if (!name) return nullptr;
    char path[256];
    snprintf(path, sizeof path, "%s.png", name);
    pf::Sprite* sprite = pf::Sprite::create(path);
    if (sprite) sprite->retain();
    return sprite;
}

// Gives back one reference; the caller's pointer is not cleared and must not be used as if it
// still held the image.
void Graphics::UnloadImage(pf::Sprite* image) {
    if (image) image->release();
}

// Puts a picture from the writable directory into g_Image[index]. Unlike LoadImage, it expects
// fileName with its extension. The entry changes only in the last step, after reading, decoding
// and making the sprite have all succeeded.
void Graphics::LoadImage_DownLoads(int index, const char* fileName) {
    TAMBLE_ASSERT(index >= 0 && index < IMAGE_MAX && fileName);
    if (index < 0 || index >= IMAGE_MAX || !fileName) return;
    const std::string path = pf::FileUtils::get().writablePath() + fileName;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    // A file of 10000 bytes arrives as 4096, 4096 and 1808; the next read returns 0 and ends the
    // loop.
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(file);
    pf::Image image;
    if (!pf::DecodeImage(bytes.data(), bytes.size(), &image)) {
        // Leave the entry as it was: a broken download must not blank a picture on show.
        pf::Log("graphics: %s is not a picture", fileName);
        return;
    }
    pf::Sprite* sprite = pf::Sprite::createWithTexture(pf::Texture::createWithImage(image));
    if (!sprite) {
        pf::Log("graphics: no texture for %s", fileName);
        return;
    }
    sprite->retain();
    g_Image[index] = sprite;
}

const SpriteFrame* Graphics::Frame(int slot, int frame) const {
    if (slot < 0 || slot >= SPRITE_SLOT_MAX) return nullptr;
    const SpriteSlot& s = slots[slot];
    // An empty slot has frameCount 0, so the range test fails before the null frames pointer is
    // touched.
    if (frame < 0 || frame >= s.frameCount || !s.frames[frame].sprite) return nullptr;
    return &s.frames[frame];
}

int Graphics::GetSpriteSizeX(int slot, int frame) {
    const SpriteFrame* f = Frame(slot, frame);
    // This is the width after any clipping in LoadSheet, which can be less than the description
    // gives.
    return f ? f->w : 0;
}

int Graphics::GetSpriteSizeY(int slot, int frame) {
    const SpriteFrame* f = Frame(slot, frame);
    return f ? f->h : 0;
}

int Graphics::GetSpriteCenterX(int slot, int frame) {
    const SpriteFrame* f = Frame(slot, frame);
    return f ? f->cx : 0;
}

int Graphics::GetSpriteCenterY(int slot, int frame) {
    const SpriteFrame* f = Frame(slot, frame);
    return f ? f->cy : 0;
}

// Gives the frame's top-left corner when its hot spot is at (x, y), without screen offsets: x =
// 100 with cx = 30 gives 70. An absent frame gives (0, 0), which a real frame can give too.
pf::Vec2 Graphics::GetSpritePos(int slot, int frame, int x, int y) {
    const SpriteFrame* f = Frame(slot, frame);
    if (!f) return {0, 0};
    return {static_cast<float>(x - f->cx), static_cast<float>(y - f->cy)};
}

void Graphics::SetAlignPos(pf::Sprite* sprite, int align) {
    // The codes run row by row from the top left, and anchors have y up, so the top row has y = 1.
    // Code 5 is the right end of the middle row, (1, 0.5).
    static const float kAnchors[9][2] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                         {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    // A code outside 0..8 keeps the anchor the sprite already has.
    if (!sprite || align < 0 || align > 8) return;
    sprite->setAnchorPoint(kAnchors[align][0], kAnchors[align][1]);
}
