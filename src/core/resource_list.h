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
// The boot screen's resource step: the lobby, which the title opens on.
constexpr SheetLoad kSheets[] = {{14, "bg_lobby"}, {15, "lobby"}};
// Made when the stage selection first opens.
constexpr SheetLoad kStageSelectSheet = {16, "bg_stage"};
// Made when a game first starts, in loading order. Slots 10 and 11 hold the score bar and the
// danger pictures.
constexpr SheetLoad kGameSheets[] = {
    {25, "fast"}, {13, "effect"}, {20, "bg2"}, {10, "ui2"}, {11, "warning"},
};

// Loose pictures ("<name>.png").
constexpr const char* kLogoPicture = "logo";
// Made with the game's sheets, into loose image kGameImage.
constexpr const char* kGamePicture = "bg_game";
constexpr int kGameImage = 11;
constexpr const char* kCameraEyePicture = "born";
// The help pages: "help<page 1..4>_<k|e>".
constexpr int kHelpPages = 4;
// Writes page `page` (0-based) of a language into `out`.
void HelpPageName(int page, bool korean, char* out, size_t size);

// The sound bank's numbers, as the game plays them.
enum SoundId : int {
    SOUND_BG = 0,  // the music
    SOUND_BUTTON = 1,
    SOUND_SHOT = 2,
    SOUND_BALL = 3,
    SOUND_BOMB = 4,
    SOUND_GAMEOVER = 5,
    SOUND_CLEAR = 6,
    SOUND_BOSS_CRASH = 7,
    SOUND_BOSS_MOVE = 8,
    SOUND_COIN = 9,
    SOUND_COINPLUS = 10,
    SOUND_COUNT = 11,  // the count-down tick
    SOUND_SKULL = 12,
    SOUND_INVADERCRASH = 13,
    SOUND_LASER = 14,
    SOUND_LIGHTING = 15,
    SOUND_PLUSBALL = 16,
    SOUND_STAR = 17,
    SOUND_WARNING = 18,
};
constexpr int kSoundTotal = 19;

struct SoundLoad {
    int number;
    const char* name;  // "sound/<name>.mp3"
};

// The title's looping music.
constexpr SoundLoad kMusic = {SOUND_BG, "bg"};
// The boot screen's resource step, in loading order.
constexpr SoundLoad kSounds[] = {
    {SOUND_BUTTON, "button"},       {SOUND_SHOT, "shot"},
    {SOUND_BALL, "ball"},           {SOUND_BOMB, "bomb"},
    {SOUND_GAMEOVER, "gameover"},   {SOUND_BOSS_CRASH, "boss_crash"},
    {SOUND_BOSS_MOVE, "boss_move"}, {SOUND_CLEAR, "clear"},
    {SOUND_COIN, "coin"},           {SOUND_COINPLUS, "coinplus"},
    {SOUND_COUNT, "count"},         {SOUND_INVADERCRASH, "invadercrash"},
    {SOUND_LASER, "laser"},         {SOUND_LIGHTING, "lighting"},
    {SOUND_PLUSBALL, "plusball"},   {SOUND_SKULL, "skull"},
    {SOUND_STAR, "star"},           {SOUND_WARNING, "warning"},
};
static_assert(1 + sizeof kSounds / sizeof kSounds[0] == kSoundTotal, "one load for each sound");
// The name of sound `number`, the music's included; nullptr for a number outside the bank.
const char* SoundName(int number);

// The bitmap font with its pages. The system font, "fonts/default.ttf", is the engine's own
// (pf::LabelTTF::kBundledFontFile).
constexpr const char* kBitmapFontFile = "fonts/JejuGothic.fnt";

// "map/<stage>.map" for stages 1 to CGame::LAST_STAGE.
constexpr const char* kMapFormat = "map/%d.map";

}  // namespace resources
