// Every file the game reads from the resource folder, in one place: the screens load from these
// tables, and the start-up check walks the same tables, so that a file the game needs cannot be
// left out of the check.
#pragma once

#include <cstddef>

namespace resources {

struct SheetLoad {
    int slot;
    const char* name;  // "<name>.ani" and "<name>.png"
};

// Made before the boot screen shows.
constexpr SheetLoad kLoadingSheet = {6, "loading"};
// The boot screen's first step.
constexpr SheetLoad kImageSheet = {9, "image"};
// Slot 17, by language.
constexpr int kTextSheetSlot = 17;
constexpr const char* kTextSheetKorean = "txt_k";
constexpr const char* kTextSheetEnglish = "txt_e";
// The boot screen's resource step, in loading order. Slots 10 and 11 hold the game's score bar
// and danger pictures.
constexpr SheetLoad kSheets[] = {
    {25, "fast"},     {13, "effect"}, {14, "bg_lobby"}, {15, "lobby"},
    {16, "bg_stage"}, {20, "bg2"},    {10, "ui2"},      {11, "warning"},
};

// Loose pictures ("<name>.png").
constexpr const char* kLogoPicture = "logo";
constexpr const char* kGamePicture = "bg_game";
constexpr const char* kCameraEyePicture = "born";
// The help pages: "help<page 1..4>_<k|e>".
constexpr int kHelpPages = 4;
// Writes page `page` (0-based) of a language into `out`.
void HelpPageName(int page, bool korean, char* out, size_t size);

struct SoundLoad {
    int number;
    const char* name;  // "sound/<name>.mp3"
};

// The title's looping music.
constexpr SoundLoad kMusic = {0, "bg"};
// The boot screen's resource step.
constexpr SoundLoad kSounds[] = {
    {1, "button"},     {2, "shot"},          {3, "ball"},     {4, "bomb"},      {5, "gameover"},
    {7, "boss_crash"}, {8, "boss_move"},     {6, "clear"},    {9, "coin"},      {10, "coinplus"},
    {11, "count"},     {13, "invadercrash"}, {14, "laser"},   {15, "lighting"}, {16, "plusball"},
    {12, "skull"},     {17, "star"},         {18, "warning"},
};

// The bitmap font with its pages. The system font, "fonts/default.ttf", is the engine's own
// (pf::LabelTTF::kBundledFontFile).
constexpr const char* kBitmapFontFile = "fonts/JejuGothic.fnt";

// "map/<stage>.map" for stages 1 to CGame::LAST_STAGE.
constexpr const char* kMapFormat = "map/%d.map";

}  // namespace resources
