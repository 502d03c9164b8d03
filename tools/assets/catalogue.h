// The asset catalogue: every sprite sheet and frame the screens draw, with its size, hot spot
// and the logical-screen rectangle it covers when blitted at its reference point; the loose
// pictures; the sounds; the screens' button sets. The .ani files, the atlases, the layout tests
// and the previews all derive from these tables.
//
// Coordinates are logical pixels of the 640 x 1138 screen, origin top-left, y down. A frame
// blitted at (x, y) covers x - cx .. x - cx + w and y - cy .. y - cy + h.
#pragma once

#include <string>
#include <vector>

#include "game/board_geometry.h"
#include "title/title_zones.h"

namespace assets {

constexpr int kScreenW = 640;
constexpr int kScreenH = 1138;
// Most full-screen layouts are blitted here and placed by their hot spots.
constexpr int kRefX = 320;
constexpr int kRefY = 569;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool contains(const Rect& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    bool overlaps(const Rect& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
};

enum class FrameKind {
    kSpare,    // keeps the index range dense; a 1 x 1 transparent pixel
    kPicture,  // drawn by the screens
    kButton,   // the picture of a control; its rectangle is the touch area
    kLabel,    // a localized overlay of a control (sheet 17), same rectangle as its button
    kGlyph,    // a glyph of an image-number font
};

struct FrameInfo {
    int index = 0;
    std::string name;     // short id, unique within the sheet
    std::string purpose;  // what draws it and where
    FrameKind kind = FrameKind::kSpare;
    int w = 1, h = 1;
    int cx = 0, cy = 0;
    // The point the screens blit it at; has_ref false for frames drawn at moving positions
    // (cells, balls, effects), which are placed relative to that position by the hot spot.
    bool has_ref = false;
    int ref_x = 0, ref_y = 0;

    Rect screenRect() const { return {ref_x - cx, ref_y - cy, w, h}; }
    Rect screenRectAt(int x, int y) const { return {x - cx, y - cy, w, h}; }
};

struct SheetInfo {
    int slot = 0;
    std::string name;  // resource name of the .ani and .png
    bool localized = false;
    std::vector<FrameInfo> frames;  // frames[i].index == i

    const FrameInfo& frame(int index) const { return frames.at(index); }
};

// An image-number font: digits at first .. first + 9, the comma at first + 10.
struct NumberFontInfo {
    int font = 0;
    int slot = 9;
    int first_frame = 0;
};

enum class Lang { kKorean, kEnglish };
const char* LangSuffix(Lang lang);  // "k" or "e"

// Every sheet with its slot. The text sheet has one layout and two names ("txt_k", "txt_e").
const std::vector<SheetInfo>& Sheets();
// By slot, for the text sheet by language; nullptr when no sheet has that slot.
const SheetInfo* SheetBySlot(int slot);
// The resource names the boot screen loads, in slot order: {slot, name} for a language.
struct SheetLoad {
    int slot;
    std::string name;
};
std::vector<SheetLoad> SheetLoads(Lang lang);
// A sheet's resource name for a language ("txt_k" / "txt_e" for the text sheet).
std::string SheetFileName(const SheetInfo& sheet, Lang lang);

const std::vector<NumberFontInfo>& NumberFonts();

// Loose pictures: whole PNGs drawn centred on their reference point or used as is.
struct PictureInfo {
    std::string name;  // resource name without ".png"
    std::string purpose;
    int w = 0, h = 0;
};
const std::vector<PictureInfo>& Pictures();

// The 19 sounds of the sound bank, by number: "sound/<name>.mp3".
struct SoundInfo {
    int number = 0;
    std::string name;
    std::string event;
};
const std::vector<SoundInfo>& Sounds();

// One blit of a screen: a frame at a point, or a control (its picture, touch area and the
// optional localized overlay drawn with it).
struct ScreenDraw {
    int slot = 0;
    int frame = 0;
    int x = kRefX, y = kRefY;
    int control = -1;  // the control id when it is a button of the screen's control table
};
struct ScreenLayout {
    std::string name;
    std::vector<ScreenDraw> draws;  // in drawing order
};
// The screens as they draw their fixed pictures and buttons (dynamic content left out).
const std::vector<ScreenLayout>& Screens();

// Touch zones and positions fixed by the system's code.
namespace zones {
// Game board: 11 x 14 cells of 56, cell (r, c) at (14 + 56c, 143 + 56r); the game's numbers.
constexpr int kCell = BoardGeometry::CELL;
constexpr int kBoardX = BoardGeometry::LEFT;
constexpr int kBoardY = BoardGeometry::TOP;
constexpr int kBoardRight = BoardGeometry::RIGHT;
constexpr int kBoardBottom = BoardGeometry::BOTTOM;
constexpr int kLaunchY = BoardGeometry::LAUNCH_Y;
constexpr int kDangerY = BoardGeometry::DANGER_Y;      // rows 12 and 13 lose the stage
constexpr int kWallRight = BoardGeometry::WALL_RIGHT;  // a ball centre's right limit
// The title's touch zones, as rectangles; the zones themselves and the stage grid's places are
// the title's own (TitleZones).
constexpr Rect kHelpClose{TitleZones::HELP_CLOSE_LEFT, TitleZones::HELP_CLOSE_TOP,
                          TitleZones::HELP_CLOSE_RIGHT - TitleZones::HELP_CLOSE_LEFT,
                          TitleZones::HELP_CLOSE_BOTTOM - TitleZones::HELP_CLOSE_TOP};
constexpr Rect HelpDot(int k) {
    return {TitleZones::HELP_DOT_LEFT[k], TitleZones::HELP_DOT_TOP, TitleZones::HELP_DOT_WIDTH,
            TitleZones::HELP_DOT_BOTTOM - TitleZones::HELP_DOT_TOP};
}
constexpr Rect HelpArrow(int left) {
    return {left, TitleZones::HELP_ARROW_TOP, TitleZones::HELP_ARROW_WIDTH,
            TitleZones::HELP_ARROW_BOTTOM - TitleZones::HELP_ARROW_TOP};
}
constexpr Rect kHelpPrev = HelpArrow(TitleZones::HELP_PREV_LEFT);
constexpr Rect kHelpNext = HelpArrow(TitleZones::HELP_NEXT_LEFT);
constexpr Rect StageCellTouch(int c, int r, int p) {
    return {TitleZones::CellTouchLeft(c), TitleZones::CellTouchTop(r, p), TitleZones::CELL_TOUCH_W,
            TitleZones::CELL_TOUCH_H};
}
constexpr Rect kStageGrid{TitleZones::GRID_X, TitleZones::GRID_Y, TitleZones::GRID_W,
                          TitleZones::GRID_H};
// Number and text positions of the overlays.
constexpr int kScoreX = 320, kScoreY = 85;
constexpr int kHudCoinX = 160, kHudCoinY = 62;
constexpr int kLobbyCoinX = 400, kLobbyCoinY = 59;
constexpr int kShopCoinX = 220, kShopCoinY = 316;
constexpr int kStageNumX = 315, kPauseStageY = 497, kClearStageY = 497, kOverStageY = 358;
constexpr int kRewardX = 320, kRewardY = 705;
constexpr int kLobbyTimerY = 924, kLobbyColonX = 430;
constexpr int kShopTimerY = 814, kShopColonX = 410;
// The cool-down's glyphs hang this far below its y: the middle of the lobby's gap between the
// dock's top edge and the free-coin button, and of the coin panel's below its video button.
constexpr int kTimerDrop = 6;
constexpr int kLobbyDockTop = 912;
constexpr int kPopupTitleX = 110, kPopupTitleBaseline = 469, kPopupBodyBaseline = 549;
// Score bar fill: up to 200 x 9 from its top-left corner.
constexpr int kScoreBarW = 200, kScoreBarH = 9;
}  // namespace zones

// The frame the flying coin (effect type 10) uses: sheet 10, frames 0 to 3 by phase.
constexpr int kCoinFlySlot = 10;
constexpr int kCoinFlyFirstFrame = 0;
constexpr int kCoinFlyFrames = 4;

}  // namespace assets
