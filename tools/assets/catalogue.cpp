/*
 * Holds the tables that describe the game's pictures: sprite sheets with their frames, number
 * fonts, single pictures, sounds and the layout of the screens. A builder fills a sheet by frame
 * index, derives hot spots from screen rectangles, rejects an index used twice and turns gaps into
 * spares. The public functions build their tables on first use and hand out references to them,
 * except SheetLoads and SheetFileName, which work out names per language. Slot and frame numbers
 * tie the tables together: the number fonts and the screens refer to sheet frames by number, so
 * renumbering a frame means changing those too. The same holds for a frame's reference point,
 * which the screens repeat as the drawing position.
 */
#include "catalogue.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/resource_list.h"

namespace assets {

namespace {

// A sheet under construction: frames are added by index, gaps become spares.
class SheetBuilder {
public:
    // The sheet starts without frames; they are added by at, free and digits, in whatever order,
    // and build finishes it.
    SheetBuilder(int slot, std::string name, bool localized) {
        sheet_.slot = slot;
        sheet_.name = std::move(name);
        sheet_.localized = localized;
    }

    // A frame placed on the screen: `screen` is the rectangle it covers when blitted at
    // (refX, refY).
    SheetBuilder& at(int index, const char* name, FrameKind kind, Rect screen, const char* purpose,
                     int refX = kRefX, int refY = kRefY) {
        FrameInfo f;
        f.index = index;
        f.name = name;
        f.purpose = purpose;
        f.kind = kind;
        f.w = screen.w;
        f.h = screen.h;
        // The hot spot is the offset from the frame's corner to the drawing point, and may lie
        // outside the picture. The home button of the stage 300 clear screen, at (172, 770) with
        // reference (385, 619), gets (213, -151): drawn at (385, 619) its corner lands back on
        // (172, 770).
        f.cx = refX - screen.x;
        f.cy = refY - screen.y;
        f.has_ref = true;
        f.ref_x = refX;
        f.ref_y = refY;
        return put(std::move(f));
    }
    // A frame drawn at moving positions, placed by its hot spot.
    SheetBuilder& free(int index, const char* name, FrameKind kind, int w, int h, int cx, int cy,
                       const char* purpose) {
        // No reference point is set here, since the drawing position changes at run time. A hot
        // spot of (0, 0) places the frame by its top-left corner, half the size places it by its
        // centre.
        FrameInfo f;
        f.index = index;
        f.name = name;
        f.purpose = purpose;
        f.kind = kind;
        f.w = w;
        f.h = h;
        f.cx = cx;
        f.cy = cy;
        return put(std::move(f));
    }
    // Ten digits and a comma of an image-number font. Digits are tabular (all `w` wide) and
    // centred on the number's y; the comma's hot spot puts it on the baseline once the caller's
    // comma offset `commaDrop` is added.
    // `withComma` false when the comma's index belongs to another frame (the font never draws
    // commas).
    // Digits centred on the y they are drawn at, or `lowered` pixels below it.
    SheetBuilder& digits(int first, const char* family, int w, int h, int commaW, int commaH,
                         int commaDrop, const char* purpose, bool withComma = true,
                         int lowered = 0) {
        // The x hot spot is 0, so a digit starts at the pen position. The y hot spot is half the
        // height, less lowered: a 26-pixel digit drawn at y spans y - 13 to y + 13, and lowering
        // by 4 would shift both ends down by 4.
        for (int d = 0; d < 10; ++d) {
            const std::string name = std::string(family) + "_" + std::to_string(d);
            free(first + d, name.c_str(), FrameKind::kGlyph, w, h, 0, h / 2 - lowered, purpose);
        }
        if (!withComma) return *this;
        // Comma top a little above the digits' baseline, at y + h/2 - h/4.
        const int commaTop = h / 2 - h / 4;
        // The caller draws the comma at y + commaDrop, and the hot spot takes that back out. For
        // the score font, h = 44 and commaDrop = 20: commaTop is 22 - 11 = 11, the hot spot is 20
        // - 11 = 9, and the comma's top lands at y + 20 - 9 = y + 11.
        const std::string comma = std::string(family) + "_comma";
        free(first + 10, comma.c_str(), FrameKind::kGlyph, commaW, commaH, 0,
             commaDrop - commaTop - lowered, purpose);
        return *this;
    }
    // Finishes the sheet with at least count frames, even when the last ones are undefined. An
    // empty name is what marks a gap, so a real frame needs a name. The builder is used up
    // afterwards, because its sheet is moved out.
    SheetInfo build(int count) {
        if (static_cast<int>(sheet_.frames.size()) < count) sheet_.frames.resize(count);
        for (int i = 0; i < static_cast<int>(sheet_.frames.size()); ++i) {
            FrameInfo& f = sheet_.frames[i];
            if (f.name.empty()) {
                f.index = i;
                f.name = "spare_" + std::to_string(i);
                f.purpose = "not drawn by any screen";
                f.kind = FrameKind::kSpare;
            }
        }
        // A member is not moved implicitly on return; without std::move the whole frame list would
        // be copied.
        return std::move(sheet_);
    }

private:
    // Stores the frame at its own index, growing the list as needed, so the order of the calls
    // does not matter. A second frame with the same index throws, which catches overlaps such as a
    // font's comma landing on a neighbouring picture.
    SheetBuilder& put(FrameInfo f) {
        if (f.index >= static_cast<int>(sheet_.frames.size())) sheet_.frames.resize(f.index + 1);
        if (!sheet_.frames[f.index].name.empty())
            throw std::logic_error("frame defined twice: " + sheet_.name + " " + f.name);
        sheet_.frames[f.index] = std::move(f);
        return *this;
    }
    SheetInfo sheet_;
};

// Short forms for the tables below. Glyph and spare frames are not listed by hand: digits and
// build assign those kinds.
constexpr FrameKind P = FrameKind::kPicture;
constexpr FrameKind B = FrameKind::kButton;
constexpr FrameKind L = FrameKind::kLabel;

// Rectangles shared by a button and its localized label.
constexpr Rect kItemLightning{24, 944, 184, 116};
// The three item buttons are 184 wide with gaps of 20: 24 to 208, 228 to 412 and 432 to 616.
// Moving one here moves its label along.
constexpr Rect kItemBalls{228, 944, 184, 116};
constexpr Rect kItemPower{432, 944, 184, 116};
// Recall and speed replace the three items while the balls fly: 112 to 296 and 344 to 528, with
// equal margins on a 640-pixel width.
constexpr Rect kRecall{112, 944, 184, 116};
constexpr Rect kSpeed{344, 944, 184, 116};
// The two ways to continue stand side by side, 84 to 310 and 330 to 556, with the same height so
// that they read as equal choices.
constexpr Rect kContinueCoins{84, 560, 226, 130};
constexpr Rect kContinueAd{330, 560, 226, 130};
constexpr Rect kShopAd{130, 660, 380, 120};
constexpr Rect kSignOut{40, 952, 140, 96};
// A stage card drawn at the first cell's point covers that cell's touch zone.
constexpr Rect kStageCell = zones::StageCellTouch(0, 0, 0);
// The usual clear screen has three buttons in a row; the one for stage 300 has just home and
// retry, moved to 172 and 364 so that the pair is centred.
constexpr Rect kClearHome{92, 770, 104, 104};
constexpr Rect kClearRetry{208, 770, 104, 104};
constexpr Rect kClearNext{332, 770, 216, 104};
constexpr Rect kClear300Home{172, 770, 104, 104};
constexpr Rect kClear300Retry{364, 770, 104, 104};
// Reference points of the clear screens. A frame built with one of these must also be drawn there:
// the hot spot contains the point, so a different drawing position shifts the picture by the
// difference. Screens writes some of them as plain 619.
constexpr int kClear300RefX = 385, kClearRefY = 619;
// The undo of a volley: beside the pause button between volleys, between home and retry on the
// game-over panel.
constexpr Rect kUndoHud{456, 24, 88, 112};
// Fits between home, which ends at 270, and retry, which starts at 370, with 6 pixels free on
// either side.
constexpr Rect kUndoOver{276, 730, 88, 104};
// The two buttons of a popup that asks (continue a saved stage or give it up).
constexpr Rect kPopupYes{126, 640, 180, 92};
constexpr Rect kPopupNo{334, 640, 180, 92};
// Right of the reward, above the row of buttons and below the blocks' arch.
constexpr Rect kClearShare{456, 660, 96, 96};
// Left of the score, above the score bar: the undo holds the place beside the pause button.
constexpr Rect kHint{176, 14, 88, 88};

// The main sheet, slot 9: blocks, items, balls, most digit fonts' glyphs, and the buttons and
// panels of the screens. Its indexes form runs that the number fonts depend on, so a new frame
// goes into a gap or at the end rather than between others.
SheetInfo MakeImage() {
    SheetBuilder s(9, "image", false);
    const int c = zones::kCell;
    // Cell pictures have their hot spot at (0, 0) and are placed by the cell's corner. The balls
    // and the aim dot use half their size, so changing a ball from one picture to another, 24 to
    // 28 pixels wide, keeps its centre.
    s.free(0, "block_square", P, c, c, 0, 0, "square block (kind 1) at its cell, tinted")
        .free(1, "block_tri_bl", P, c, c, 0, 0, "triangle kind 2, right angle bottom-left")
        .free(2, "block_tri_br", P, c, c, 0, 0, "triangle kind 3, right angle bottom-right")
        .free(3, "block_tri_tl", P, c, c, 0, 0, "triangle kind 4, right angle top-left")
        .free(4, "block_tri_tr", P, c, c, 0, 0, "triangle kind 5, right angle top-right")
        .free(5, "item_extra_ball", P, c, c, 0, 0, "extra-ball item (kind 6); its pop effect")
        .free(6, "item_laser_col", P, c, c, 0, 0, "column laser item (kind 7)")
        .free(7, "item_laser_row", P, c, c, 0, 0, "row laser item (kind 8)")
        .free(8, "item_laser_cross", P, c, c, 0, 0, "cross laser item (kind 9)")
        .free(9, "item_shield", P, c, c, 0, 0, "shield item (kind 10)")
        .free(10, "item_deflector", P, c, c, 0, 0, "deflector item (kind 11)")
        .free(11, "item_bomb_icon", P, c, c, 0, 0,
              "bomb icon for the help pages (the board "
              "draws bombs from the effect sheet)")
        .free(12, "item_coin_icon", P, c, c, 0, 0,
              "coin icon for the help pages (the board "
              "draws coins from the effect sheet)")
        .free(13, "item_inert", P, c, c, 0, 0, "inert item (kind 14): balls pass through")
        .free(14, "ball", P, 24, 24, 12, 12,
              "ball and launcher at their centre; also what an inert kind-15 cell shows")
        .free(15, "ball_bonus", P, 24, 24, 12, 12, "extra ball flying to the launcher (effect 9)")
        .free(16, "ball_power", P, 28, 28, 14, 14, "ball and launcher while the power ball is on")
        .free(17, "aim_dot", P, 10, 10, 5, 5, "dot of the aim guide");
    // Takes indexes 18 to 27. Its comma would be 28, which is the coin pill's, so the comma is
    // left out; adding one would throw in put.
    s.digits(18, "digit_small", 17, 26, 6, 9, 0,
             "image-number fonts 13 and 15 to 18: block points, ball count, score pop-ups", false);
    s.at(28, "hud_coins", P, {14, 38, 162, 48}, "game: coin pill behind the balance")
        .at(29, "btn_pause", B, {544, 24, 88, 88}, "game: pause button (control 13)")
        .at(30, "btn_lightning", B, kItemLightning, "game: lightning item (control 43)")
        .at(31, "btn_extra_balls", B, kItemBalls, "game: extra balls for coins (control 44)")
        .at(32, "btn_power", B, kItemPower, "game: power ball (control 45)");
    // Ten digits from 33 and the comma at 43. The caller has to draw the comma 20 pixels below the
    // digits' y for it to sit right.
    s.digits(33, "digit_score", 26, 44, 12, 16, 20, "image-number font 2: the score");
    // Clear-screen frames from here on carry two different reference points: the panel and its
    // buttons use kClearRefY, while the stars keep the default. Moving the panel's point therefore
    // does not move the stars.
    s.at(54, "btn_recall", B, kRecall, "game: recall the balls (control 48)")
        .at(55, "btn_speed", B, kSpeed, "game: speed up (control 49)")
        .at(56, "clear_panel", P, {60, 270, 520, 640}, "clear: the panel", kRefX, kClearRefY)
        .at(57, "clear_home", B, kClearHome, "clear: home (control 19)", kRefX, kClearRefY)
        .at(58, "clear_next", B, kClearNext, "clear: next stage (control 21)", kRefX, kClearRefY)
        .at(59, "clear_retry", B, kClearRetry, "clear: retry (control 20)", kRefX, kClearRefY)
        .at(60, "clear_deco", P, {120, 176, 400, 150}, "clear: stars over the panel")
        .at(61, "over_panel", P, {60, 200, 520, 680}, "game over: the panel")
        .at(62, "over_deco", P, {220, 384, 200, 150}, "game over: the broken block")
        .at(63, "over_home", B, {150, 730, 120, 104}, "game over: home (control 19)")
        .at(64, "over_continue_coins", B, kContinueCoins, "game over: continue, 200 coins (51)")
        .at(65, "over_retry", B, {370, 730, 120, 104}, "game over: retry (control 20)")
        .at(66, "pause_panel", P, {70, 300, 500, 560}, "pause: the panel")
        .at(67, "pause_deco", P, {250, 404, 140, 50}, "pause: the bars under the title")
        .at(68, "pause_stage_pill", P, {150, 468, 340, 58}, "pause: pill behind the stage")
        .at(69, "pause_home", B, {130, 712, 104, 104}, "pause: home (control 19)")
        .at(70, "pause_resume", B, {170, 568, 300, 112}, "pause: resume (control 22)")
        .at(71, "pause_retry", B, {268, 712, 104, 104}, "pause: retry (control 20)")
        .at(72, "pause_sound_on", B, {406, 712, 104, 104}, "pause: sound is on (control 28)")
        .at(73, "pause_sound_off", B, {406, 712, 104, 104}, "pause: sound is off (control 28)");
    // Font 14's comma slot is the shield ball: its numbers have three digits.
    s.digits(74, "digit_stage", 26, 42, 12, 14, 0,
             "image-number font 14: stage number of pause, clear and game over", false);
    s.free(84, "ball_shield", P, 30, 30, 15, 15, "ball with its floor bounce (shield item)");
    s.at(85, "lobby_overlay", P, {166, 32, 254, 54}, "lobby: coin pill")
        .at(86, "lobby_share", B, {20, 20, 88, 88}, "lobby: share (control 11)")
        .at(87, "lobby_sound_off", B, {532, 20, 88, 88}, "lobby: sound is off (control 28)")
        .at(88, "lobby_sound_on", B, {532, 20, 88, 88}, "lobby: sound is on (control 28)")
        .at(89, "lobby_play", B, {150, 560, 340, 140}, "lobby: play, opens the stages (0)")
        .at(90, "lobby_shop", B, {428, 20, 88, 88}, "lobby: coin panel (control 10)")
        .at(91, "lobby_help", B, {220, 730, 200, 100}, "lobby: help pages (control 8)");
    // Indexes 92 to 102, comma included. With h = 28 and a comma offset of 10 the comma's hot spot
    // is 3, which puts its top 7 pixels below the digits' centre.
    s.digits(92, "digit_coin", 18, 28, 7, 12, 10, "image-number font 1: coin balances");
    s.at(103, "grid_cleared", P, kStageCell, "stage grid: a cleared stage")
        .at(104, "grid_current", P, kStageCell, "stage grid: the stage to play next")
        .at(105, "grid_locked", P, kStageCell, "stage grid: a locked stage");
    // The grid fonts follow each other: each one's comma slot is the next one's digit 0.
    s.digits(106, "digit_grid_cleared", 22, 36, 8, 10, 0, "image-number font 9: cleared stages",
             false);
    s.digits(116, "digit_grid_current", 26, 40, 8, 10, 0, "image-number font 8: current stage",
             false);
    s.digits(126, "digit_grid_locked", 22, 36, 8, 10, 0, "image-number font 7: locked stages",
             false);
    s.at(136, "select_close", B, {20, 24, 88, 88}, "stage selection: close (control 53)")
        .at(137, "shop_panel", P, {50, 180, 540, 680}, "coin panel: the panel")
        .at(141, "shop_ad", B, kShopAd, "coin panel: free coins for a video (control 59)")
        .at(142, "shop_close", B, {492, 190, 88, 88}, "coin panel: close (control 41)")
        .at(143, "shop_overlay", P, {76, 286, 488, 260}, "coin panel: balance well and video");
    // The exit confirmation is drawn at this y instead of the default one. Its text in MakeText
    // and its entries in Screens repeat 769, so the three places have to change together.
    const int exitY = 769;
    s.at(147, "exit_panel", P, {70, 560, 500, 340}, "exit confirmation: the panel", kRefX, exitY)
        .at(148, "exit_yes", B, {110, 768, 190, 104}, "exit confirmation: quit (control 35)", kRefX,
            exitY)
        .at(149, "exit_no", B, {340, 768, 190, 104}, "exit confirmation: stay (control 36)", kRefX,
            exitY)
        .at(150, "clear_reward", P, {236, 680, 188, 50}, "clear: coin in front of the reward",
            zones::kRewardX, zones::kRewardY)
        .at(151, "over_continue_ad", B, kContinueAd, "game over: continue after a video (52)")
        .at(152, "popup_board", P, {70, 424, 500, 322}, "popup: the board (480 x 200 box)")
        .at(153, "popup_ok", B, {250, 640, 140, 92}, "popup: confirm (control 9000 + i)")
        .at(154, "btn_extra_balls_free", B, kItemBalls, "game: extra balls for a video (44)")
        .at(155, "lobby_free_coins", B, {300, 948, 260, 104}, "lobby: free coins (control 12)");
    // These glyphs sit kTimerDrop pixels below the y they are drawn at, so the timer can be drawn
    // at a button's own line and still appear lower down.
    s.digits(156, "digit_timer", 15, 24, 6, 8, 0, "image-number font 19: cool-down timer", true,
             zones::kTimerDrop);
    // Its height and lowering match the timer digits, 24 / 2 less the drop, so digits and colon
    // line up when drawn at the same y. Across, it is centred on x, whereas a digit starts there.
    s.free(167, "timer_colon", P, 8, 24, 4, 12 - zones::kTimerDrop,
           "colon between the timer's minutes and seconds")
        .at(168, "lobby_dock", P, {0, 896, 640, 242}, "lobby: dock behind sign-out and free coins")
        .at(169, "lobby_signout", B, kSignOut, "lobby: sign out (control 60)")
        .at(170, "btn_undo", B, kUndoHud, "game: undo the last volley, 150 coins (control 56)")
        .at(171, "over_undo", B, kUndoOver, "game over: undo the last volley (control 56)")
        .at(172, "popup_yes", B, kPopupYes, "popup that asks: yes (control 9000 + i)")
        .at(173, "popup_no", B, kPopupNo, "popup that asks: no (control 9010 + i)")
        .at(174, "clear_share", B, kClearShare, "clear: share the replay (control 24)", kRefX,
            kClearRefY)
        .at(175, "btn_hint", B, kHint, "game: a hint, the best shot's guide (control 46)");
    // One more than the last index, 175. The indexes skipped above, 44 to 53, 138 to 140 and 144
    // to 146, become spares.
    return s.build(176);
}

// A single frame with its hot spot in the middle, so that turning it does not make it wander.
SheetInfo MakeLoading() {
    SheetBuilder s(6, "loading", false);
    s.free(0, "spinner", P, 96, 96, 48, 48, "busy indicator, turned about its centre");
    return s.build(1);
}

SheetInfo MakeUi2() {
    SheetBuilder s(10, "ui2", false);
    // The phases take consecutive indexes from kCoinFlyFirstFrame on. FrameInfo keeps the name in
    // a string of its own, so passing the pointer of a local string is fine.
    for (int i = 0; i < kCoinFlyFrames; ++i) {
        const std::string name = "coin_fly_" + std::to_string(i);
        s.free(kCoinFlyFirstFrame + i, name.c_str(), P, 56, 56, 0, 0,
               "coin flying out of a coin item (effect 10), by phase");
    }
    // The score bar's parts share this reference y, and Screens draws them at the same 635.
    // Leaving one part behind would pull the bar apart.
    const int barRefY = 635;
    // The parts nest: the plate spans 208 to 432, the groove 216 to 424 and the fill 220 to 420,
    // which leaves 4 pixels of groove at either end of a full bar. The start and target marks each
    // overlap the plate by 4 pixels to hide its ends.
    s.at(4, "score_back", P, {208, 106, 224, 23}, "game: plate of the score bar", kRefX, barRefY)
        .at(5, "score_groove", P, {216, 110, 208, 15}, "game: groove of the score bar", kRefX,
            barRefY)
        .at(6, "score_left", P, {186, 104, 26, 26}, "game: score bar start mark", kRefX, barRefY)
        .at(7, "score_right", P, {428, 104, 26, 26}, "game: score bar target star", kRefX, barRefY)
        .at(8, "score_fill", P, {220, 113, 200, 9}, "game: score bar fill, cut to the score", kRefX,
            barRefY)
        .at(18, "speed_dim", P, kSpeed, "game: the speed button at full speed (alpha 100)", kRefX,
            587)
        .at(100, "clear300_home", B, kClear300Home, "clear of stage 300: home (control 19)",
            kClear300RefX, kClearRefY)
        .at(101, "clear300_retry", B, kClear300Retry, "clear of stage 300: retry (control 20)",
            kClear300RefX, kClearRefY);
    // Unclaimed indexes below 102 become spares, which lets the two stage 300 buttons keep the
    // numbers 100 and 101.
    return s.build(102);
}

// The warning pictures hang on zones::kDangerY and move with it: the glow starts there, the
// 14-pixel line is centred on it, and the signs end 10 pixels above it.
SheetInfo MakeWarning() {
    SheetBuilder s(11, "warning", false);
    s.at(13, "warn_band", P, {14, zones::kDangerY, 616, 112}, "game: glow over the last rows")
        .at(14, "warn_line", P, {14, zones::kDangerY - 7, 616, 14}, "game: the deadline")
        .at(19, "warn_icon_left", P, {20, zones::kDangerY - 54, 48, 44}, "game: warning sign")
        .at(20, "warn_icon_right", P, {572, zones::kDangerY - 54, 48, 44}, "game: warning sign");
    return s.build(21);
}

// Effect frames in playing order. Neighbouring effects share frames: going by the purposes given
// here, the explosion runs from 10 to 17, block breaking from 17 to 23, the row beam from 23 to 28
// and the column beam from 28 to 33. Inserting or swapping a frame would therefore disturb more
// than one effect.
SheetInfo MakeEffect() {
    SheetBuilder s(13, "effect", false);
    const int c = zones::kCell;
    for (int i = 0; i < 3; ++i)
        s.free(i, ("trap_" + std::to_string(i)).c_str(), P, c, c, 0, 0,
               "trap item (kind 16) by phase; the trap's swallow effect (11)");
    for (int i = 0; i < 7; ++i)
        s.free(3 + i, ("coin_" + std::to_string(i)).c_str(), P, c, c, 0, 0,
               "coin item (kind 13) turning, by phase");
    s.free(10, "coin_glint", P, c, c, 0, 0, "coin item's glint; first flash of the explosion")
        .free(11, "bomb_0", P, c, c, 0, 0, "bomb item (kind 12); explosion frame 1")
        .free(12, "bomb_1", P, c, c, 0, 0, "bomb item, lit fuse; explosion frame 2");
    // 168 is three times 56, and the hot spot is one third in. Drawn at the middle cell's corner,
    // the blast reaches 56 pixels beyond it on every side.
    for (int i = 0; i < 4; ++i)
        s.free(13 + i, ("blast_" + std::to_string(i)).c_str(), P, 168, 168, 56, 56,
               "explosion over the 3 x 3 cells of a bomb (effect 6)");
    // The hot spot of 20 centres the 96-pixel picture on a 56-pixel square drawn at the same
    // point: 20 + 56 + 20. Fragments have that margin to fly into.
    for (int i = 0; i < 7; ++i)
        s.free(17 + i, ("break_" + std::to_string(i)).c_str(), P, 96, 96, 20, 20,
               i == 0   ? "block break start (effect 4, tinted); explosion's last frame"
               : i == 6 ? "block break end; row beam's first frame"
                        : "block break (effect 4), tinted by the block's colour");
    // Drawn at x = 319 with hot spot 305, the beam spans 14 to 626. Downwards it covers 4 to 52
    // pixels below the row's top, so it is centred on the row.
    for (int i = 0; i < 4; ++i)
        s.free(24 + i, ("beam_row_" + std::to_string(i)).c_str(), P, 612, 48, 305, 24,
               "row laser beam (effect 2) at (319, row top + 28)");
    s.free(28, "beam_flash", P, 80, 80, 40, 40, "row beam's last frame; column beam's first");
    // Drawn at y = 524 with hot spot 381, the beam spans 143 to 927. The x offset of 27 less 23
    // starts it 4 pixels inside the column, like the row beam.
    for (int i = 0; i < 5; ++i)
        s.free(29 + i, ("beam_col_" + std::to_string(i)).c_str(), P, 48, 784, 23, 381,
               "column laser beam (effect 3) at (cell x + 27, 524)");
    // The hot spot and the drawing offset combine to a margin of 12: cell x + 1 - 13 and cell y -
    // 1 - 11 both start 12 pixels before the cell.
    for (int i = 0; i < 3; ++i)
        s.free(34 + i, ("deflect_" + std::to_string(i)).c_str(), P, 80, 80, 13, 11,
               "deflector burst (effect 13) at (cell x + 1, cell y - 1)");
    return s.build(37);
}

SheetInfo MakeBgLobby() {
    SheetBuilder s(14, "bg_lobby", false);
    s.at(0, "bg_lobby", P, {0, 0, kScreenW, kScreenH}, "lobby background");
    return s.build(1);
}

// The logo has a fixed place, while the three turning shapes use their centres as hot spots, so
// they rotate on the spot.
SheetInfo MakeLobby() {
    SheetBuilder s(15, "lobby", false);
    s.at(0, "logo", P, {40, 140, 560, 330}, "lobby: the logo (bobs by 2 pixels)")
        .free(1, "deco_square", P, 52, 52, 26, 26, "lobby: turning square")
        .free(2, "deco_triangle", P, 52, 52, 26, 26, "lobby: turning triangle")
        .free(3, "deco_ball", P, 44, 44, 22, 22, "lobby: turning ball");
    return s.build(4);
}

SheetInfo MakeBgStage() {
    SheetBuilder s(16, "bg_stage", false);
    s.at(0, "bg_stage", P, {0, 0, kScreenW, kScreenH}, "stage selection background");
    return s.build(1);
}

// The one localized sheet: its file name gets a language suffix, and both languages share these
// frames and positions. Labels reuse the rectangles of their buttons, so a label drawn at the same
// point as its button covers it exactly. Where a button has its own reference point, as with share
// on the clear screen, the label repeats it.
SheetInfo MakeText() {
    SheetBuilder s(17, "txt", true);
    s.at(0, "lbl_lightning", L, kItemLightning, "label of the lightning item")
        .at(1, "lbl_extra_balls", L, kItemBalls, "label of the extra-ball item")
        .at(2, "lbl_power", L, kItemPower, "label of the power-ball item")
        .at(3, "lbl_speed", L, kSpeed, "label of the speed button")
        .at(4, "txt_clear_title", P, {80, 335, 480, 80}, "clear: title")
        .at(5, "txt_clear_stage", P, {110, 477, 195, 40}, "clear: word before the stage number")
        .at(6, "lbl_continue_coins", L, kContinueCoins, "label of the continue for coins")
        .at(7, "txt_over_title", P, {80, 214, 480, 92}, "game over: title")
        .at(8, "txt_over_stage", P, {110, 338, 195, 40}, "game over: word before the stage")
        .at(9, "txt_pause_title", P, {80, 326, 480, 76}, "pause: title")
        .at(10, "txt_pause_stage", P, {110, 477, 195, 40}, "pause: word before the stage")
        .at(11, "lbl_grid_cleared", L, kStageCell, "stage grid: cleared")
        .at(12, "lbl_grid_current", L, kStageCell, "stage grid: play")
        .at(13, "lbl_grid_locked", L, kStageCell, "stage grid: locked")
        .at(14, "txt_select_title", P, {120, 30, 400, 90}, "stage selection: title")
        .at(15, "txt_shop", P, {60, 190, 520, 460}, "coin panel: title and explanation")
        .at(16, "lbl_signout", L, kSignOut, "label of the lobby's sign-out button")
        .at(19, "lbl_shop_ad", L, kShopAd, "label of the coin panel's video button")
        .at(20, "txt_exit", P, {90, 590, 460, 160}, "exit confirmation: the question", kRefX, 769)
        .at(21, "lbl_continue_ad", L, kContinueAd, "label of the continue after a video")
        .at(22, "lbl_undo", L, kUndoHud, "label of the undo button")
        .at(23, "lbl_over_undo", L, kUndoOver, "label of the game over's undo button")
        .at(24, "lbl_popup_continue", L, kPopupYes, "label of the saved stage's continue")
        .at(25, "lbl_popup_give_up", L, kPopupNo, "label of the saved stage's give up")
        .at(26, "lbl_share", L, kClearShare, "label of the clear screen's share", kRefX, kClearRefY)
        .at(27, "lbl_hint", L, kHint, "label of the hint button");
    // Frames 17 and 18 are not defined and become spares.
    return s.build(28);
}

// The bar covers y from 930 to 1138, which includes the item buttons' row at 944, so the recall
// and speed buttons are drawn on top of it.
SheetInfo MakeBg2() {
    SheetBuilder s(20, "bg2", false);
    s.at(0, "volley_dock", P, {0, 930, kScreenW, 208}, "game: button bar while the balls fly");
    return s.build(1);
}

// The eight phases share one rectangle, so stepping through them animates the badge without moving
// it.
SheetInfo MakeFast() {
    SheetBuilder s(25, "fast", false);
    for (int i = 0; i < 8; ++i)
        s.at(i, ("fast_" + std::to_string(i)).c_str(), P, {20, 96, 120, 36},
             "game: fast-forward badge, by phase");
    return s.build(8);
}

// Slots differ from positions in this list, so a sheet is found by SheetBySlot and not by index.
// An index defined twice in a sheet makes this throw.
std::vector<SheetInfo> MakeSheets() {
    std::vector<SheetInfo> sheets;
    sheets.push_back(MakeLoading());
    sheets.push_back(MakeImage());
    sheets.push_back(MakeUi2());
    sheets.push_back(MakeWarning());
    sheets.push_back(MakeEffect());
    sheets.push_back(MakeBgLobby());
    sheets.push_back(MakeLobby());
    sheets.push_back(MakeBgStage());
    sheets.push_back(MakeText());
    sheets.push_back(MakeBg2());
    sheets.push_back(MakeFast());
    return sheets;
}

}  // namespace

// Korean gives k; any other language falls back to e.
const char* LangSuffix(Lang lang) {
    return lang == Lang::kKorean ? "k" : "e";
}

// The list is built on the first call and then stays unchanged, so references and pointers into it
// remain valid for the rest of the run.
const std::vector<SheetInfo>& Sheets() {
    static const std::vector<SheetInfo> sheets = MakeSheets();
    return sheets;
}

// Returns null for a slot without a sheet, such as 7, so callers check before use. The pointer
// belongs to the shared list and is not to be freed.
const SheetInfo* SheetBySlot(int slot) {
    for (const SheetInfo& s : Sheets())
        if (s.slot == slot) return &s;
    return nullptr;
}

// The text sheet becomes txt_k or txt_e, while image stays image in both languages.
std::string SheetFileName(const SheetInfo& sheet, Lang lang) {
    return sheet.localized ? sheet.name + "_" + LangSuffix(lang) : sheet.name;
}

// Gives one entry per sheet in ascending slot order. The sort makes that hold whatever order
// MakeSheets lists them in.
std::vector<SheetLoad> SheetLoads(Lang lang) {
    std::vector<SheetLoad> loads;
    for (const SheetInfo& s : Sheets()) loads.push_back({s.slot, SheetFileName(s, lang)});
    std::sort(loads.begin(), loads.end(),
              [](const SheetLoad& a, const SheetLoad& b) { return a.slot < b.slot; });
    return loads;
}

// Each row holds a font number, the sheet slot and the frame of its digit 0, followed by the other
// nine digits. Font 2 starts at 33, so its 7 is frame 40. Fonts 13 and 15 to 18 share the small
// digits at 18. The third value must match the first index given to digits in MakeImage.
const std::vector<NumberFontInfo>& NumberFonts() {
    static const std::vector<NumberFontInfo> fonts = {
        {13, 9, 18}, {2, 9, 33},  {1, 9, 92},  {14, 9, 74}, {15, 9, 18}, {16, 9, 18},
        {17, 9, 18}, {18, 9, 18}, {7, 9, 126}, {8, 9, 116}, {9, 9, 106}, {19, 9, 156},
    };
    return fonts;
}

// Pictures kept apart from the sheets, with name, purpose and size. The help pages list their
// language suffix in the name, so a new language needs rows of its own.
const std::vector<PictureInfo>& Pictures() {
    static const std::vector<PictureInfo> pictures = {
        {"born", "reference sprite of the renderer's camera eye", 8, 8},
        {"logo", "boot screen logo, centred at (320, 569) on black", 560, 330},
        {"bg_game", "game background: head-up band, board, launch rail, dock", kScreenW, kScreenH},
        {"help1_k", "help page 1 (Korean): how to play", kScreenW, kScreenH},
        {"help2_k", "help page 2 (Korean): blocks", kScreenW, kScreenH},
        {"help3_k", "help page 3 (Korean): items", kScreenW, kScreenH},
        {"help4_k", "help page 4 (Korean): boosters and coins", kScreenW, kScreenH},
        {"help1_e", "help page 1 (English): how to play", kScreenW, kScreenH},
        {"help2_e", "help page 2 (English): blocks", kScreenW, kScreenH},
        {"help3_e", "help page 3 (English): items", kScreenW, kScreenH},
        {"help4_e", "help page 4 (English): boosters and coins", kScreenW, kScreenH},
        {"icon", "the desktop menu's icon (installed, not read by the game)", 256, 256},
    };
    return pictures;
}

const std::vector<SoundInfo>& Sounds() {
    // The numbers and names are the game's own list; here only what each is for.
    using namespace resources;
    // The pairs are looked up by number, so their order is free. A sound without a pair still gets
    // into the list, with an empty event text.
    static const std::pair<int, const char*> events[] = {
        {SOUND_BG, "lobby and game music, looping"},
        {SOUND_BUTTON, "a button press"},
        {SOUND_SHOT, "a volley is fired"},
        {SOUND_BALL, "a ball hits a block"},
        {SOUND_BOMB, "the bomb item"},
        {SOUND_GAMEOVER, "game over"},
        {SOUND_CLEAR, "stage clear"},
        {SOUND_BOSS_CRASH, "a heavy crash"},
        {SOUND_BOSS_MOVE, "a heavy step"},
        {SOUND_COIN, "extra-ball and coin items"},
        {SOUND_COINPLUS, "coins added"},
        {SOUND_COUNT, "a count-down tick"},
        {SOUND_SKULL, "the trap swallows a ball"},
        {SOUND_INVADERCRASH, "a block breaks"},
        {SOUND_LASER, "a laser item"},
        {SOUND_LIGHTING, "lightning and the continue"},
        {SOUND_PLUSBALL, "extra balls, power ball"},
        {SOUND_STAR, "a star sparkle"},
        {SOUND_WARNING, "the danger warning"},
    };
    // Walks the numbers from 0 upwards, so a sound's position in the result equals its number.
    static const std::vector<SoundInfo> sounds = [] {
        std::vector<SoundInfo> v;
        for (int number = 0; number < kSoundTotal; ++number) {
            const char* name = SoundName(number);
            // A number without a name stops the build with an exception, since skipping it would
            // shift the sounds after it away from their numbers.
            if (!name) throw std::logic_error("sound bank: no sound " + std::to_string(number));
            SoundInfo info{number, name, ""};
            for (const auto& e : events)
                if (e.first == number) info.event = e.second;
            v.push_back(info);
        }
        return v;
    }();
    return sounds;
}

// Lists, per screen, the frames drawn on it as sheet slot, frame, x and y, with the control number
// as a fifth value where the frame is a button. Backgrounds and panels come first and a label
// follows its button, so drawing in list order stacks them properly. For frames with a reference
// point, x and y repeat that point.
const std::vector<ScreenLayout>& Screens() {
    static const std::vector<ScreenLayout> screens = [] {
        std::vector<ScreenLayout> v;
        const int C = kRefX, M = kRefY;
        v.push_back({"lobby",
                     {{14, 0, C, M},
                      {15, 0, C, M},
                      {9, 85, C, M},
                      {9, 86, C, M, 11},
                      {9, 88, C, M, 28},
                      {9, 90, C, M, 10},
                      {9, 91, C, M, 8},
                      {9, 89, C, M, 0},
                      {9, 168, C, M},
                      {9, 169, C, M, 60},
                      {17, 16, C, M},
                      {9, 155, C, M, 12},
                      {9, 167, zones::kLobbyColonX, zones::kLobbyTimerY}}});
        // Panel, question and both buttons use y = 769, the reference y they were defined with.
        v.push_back(
            {"exit_confirmation",
             {{9, 147, C, 769}, {17, 20, C, 769}, {9, 148, C, 769, 35}, {9, 149, C, 769, 36}}});
        // The colon is a free frame without a reference point, so its position comes from the
        // zones constants, as in the lobby.
        v.push_back({"coin_panel",
                     {{9, 137, C, M},
                      {17, 15, C, M},
                      {9, 143, C, M},
                      {9, 142, C, M, 41},
                      {9, 141, C, M, 59},
                      {17, 19, C, M},
                      {9, 167, zones::kShopColonX, zones::kShopTimerY}}});
        v.push_back({"stage_select", {{16, 0, C, M}, {17, 14, C, M}, {9, 136, C, M, 53}}});
        // The score bar's five parts come with y = 635, the value their hot spots were computed
        // from. Of the two extra-ball pictures the one for a video is listed; the other, frame 31,
        // has the same rectangle and control 44.
        v.push_back({"game_aiming",
                     {{9, 28, C, M},
                      {10, 4, C, 635},
                      {10, 5, C, 635},
                      {10, 6, C, 635},
                      {10, 7, C, 635},
                      {10, 8, C, 635},
                      {9, 29, C, M, 13},
                      {9, 30, C, M, 43},
                      {17, 0, C, M},
                      {9, 154, C, M, 44},
                      {17, 1, C, M},
                      {9, 32, C, M, 45},
                      {17, 2, C, M},
                      {9, 170, C, M, 56},
                      {17, 22, C, M},
                      {9, 175, C, M, 46},
                      {17, 27, C, M}}});
        // The bar from slot 20 precedes the recall and speed buttons, because it lies under them.
        // The badge is shown in its first phase.
        v.push_back({"game_volley",
                     {{9, 28, C, M},
                      {9, 29, C, M, 13},
                      {20, 0, C, M},
                      {9, 54, C, M, 48},
                      {9, 55, C, M, 49},
                      {17, 3, C, M},
                      {25, 0, C, M}}});
        // Shows the sound button in its on state. The off picture, frame 73, shares its rectangle
        // and control 28, so the layout is the same either way.
        v.push_back({"pause",
                     {{9, 66, C, M},
                      {9, 67, C, M},
                      {9, 68, C, M},
                      {17, 9, C, M},
                      {17, 10, C, M},
                      {9, 72, C, M, 28},
                      {9, 69, C, M, 19},
                      {9, 71, C, M, 20},
                      {9, 70, C, M, 22}}});
        // The panel and buttons use y = 619, but the stars and the texts keep the default point.
        // The reward coin has a point of its own from the zones constants.
        v.push_back({"clear",
                     {{9, 56, C, 619},
                      {9, 60, C, M},
                      {17, 4, C, M},
                      {17, 5, C, M},
                      {9, 150, zones::kRewardX, zones::kRewardY},
                      {9, 57, C, 619, 19},
                      {9, 59, C, 619, 20},
                      {9, 58, C, 619, 21},
                      {9, 174, C, 619, 24},
                      {17, 26, C, 619}}});
        // Home and retry come from slot 10 with their own reference x of 385, and there is no next
        // button. The control numbers 19 and 20 stay those of the usual clear screen, so the same
        // handling applies.
        v.push_back({"clear_stage_300",
                     {{9, 56, C, 619},
                      {9, 60, C, M},
                      {17, 4, C, M},
                      {17, 5, C, M},
                      {9, 150, zones::kRewardX, zones::kRewardY},
                      {10, 100, kClear300RefX, kClearRefY, 19},
                      {10, 101, kClear300RefX, kClearRefY, 20},
                      {9, 174, C, 619, 24},
                      {17, 26, C, 619}}});
        // The two continue buttons and the undo each bring a label from the text sheet; home and
        // retry have none.
        v.push_back({"game_over",
                     {{9, 61, C, M},
                      {9, 62, C, M},
                      {17, 7, C, M},
                      {17, 8, C, M},
                      {9, 63, C, M, 19},
                      {9, 65, C, M, 20},
                      {9, 64, C, M, 51},
                      {17, 6, C, M},
                      {9, 151, C, M, 52},
                      {17, 21, C, M},
                      {9, 171, C, M, 56},
                      {17, 23, C, M}}});
        // Control numbers for popups are a base plus the popup's index i, as the frame purposes
        // say; the layouts here show i = 0.
        v.push_back({"popup", {{9, 152, C, M}, {9, 153, C, M, 9000}}});
        // The asking popup keeps the board and swaps the single confirm button for a yes and a no.
        // Yes uses the same base, 9000, as the plain confirm, while no counts from 9010.
        v.push_back({"popup_question",
                     {{9, 152, C, M},
                      {9, 172, C, M, 9000},
                      {17, 24, C, M},
                      {9, 173, C, M, 9010},
                      {17, 25, C, M}}});
        return v;
    }();
    return screens;
}

}  // namespace assets
