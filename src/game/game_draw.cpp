// The game screen's picture, painted whole every frame: the background, the board or the stage
// intro, the effects, the launcher and the balls, the head-up display and the overlays. Frame
// numbers are of the game sheet (slot 9) unless another slot is named; a blit at (320, 569)
// places a full-screen frame, whose own offsets put it where it belongs.
#include <algorithm>

#include "core/globals.h"
#include "game/game.h"
#include "game/hint.h"
#include "render/graphics.h"
#include "util/util.h"

namespace {

// The font slots below are the first argument of DrawImageNumber. kBallFont also serves the hint
// count, and kCoinFont the clear reward.
constexpr int kBlockFont = 13;
constexpr int kStageFont = 14;
constexpr int kBallFont = 15;
constexpr int kScoreFont = 2;
constexpr int kCoinFont = 1;
constexpr int kVeilAlpha = 175;
// The resting alpha of a hidden blinking block, also used for blinking blocks in the stage intro.
constexpr int kFaint = 50;

// A range test, so the block kinds must stay contiguous in the enum, from the square to the last
// triangle. Kinds inside the range are tinted and carry a hit point number.
bool IsBlock(int kind) {
    return kind >= CGame::KIND_SQUARE && kind <= CGame::KIND_TRIANGLE_TR;
}

// Clamping keeps a colour outside 0 to 11 within the table: 15 takes row 11, -1 takes row 0. The
// result points at red, green and blue.
const int* Tint(int colour) {
    return colorTable[std::clamp(colour, 0, 11)];
}

// The alpha of a board cell: its fade-in, its blinking turn, its hit flash.
int CellAlpha(const CGame::Cell& cell) {
    // The fade-in climbs by 20 a step: appear 1 gives 20, 12 gives 240, and 0 or anything above 12
    // is opaque.
    int a = cell.appear >= 1 && cell.appear <= 12 ? 20 * cell.appear : 255;
    if (cell.sub == CGame::SUB_BLINKING) {
        const int e = cell.blinkAnim;
        if (e == 0) {
            if (cell.hidden == 1) a = kFaint;
        } else if (cell.hidden == 1) {
            // Turning hidden: step 1 gives 245, step 22 gives 35. From step 23 the result is under
            // 26 and kFaint replaces it, which also keeps long counts from going negative.
            a = 255 - 10 * e;
            if (a < 26) a = kFaint;
        } else {
            // Turning visible: step 1 gives 60, step 20 gives 250, and later steps are opaque.
            a = e <= 20 ? 10 * e + kFaint : 255;
        }
    }
    // The flash comes last because it replaces the fade-in or blinking alpha. A count of 10 gives
    // 5 and a count of 1 gives 230, so the block brightens as the count falls.
    if (cell.flash > 0) a = 255 - 25 * cell.flash;
    return a;
}

// One cell's picture at (x, y); blocks with their hit points.
void DrawCell(Graphics& g, CUtil& util, const CGame::Cell& cell, float x, float y, int alpha,
              int numberAlpha) {
    const int kind = cell.kind;
    const int* rgb = Tint(cell.colour);
    if (kind == CGame::KIND_SQUARE) {
        // Only squares use alpha; the triangles and items below are blitted without it. A
        // triangle's number still follows numberAlpha.
        if (alpha != 255) {
            g.SpriteBlt(CGame::SHEET_IMAGE, 0, x, y, rgb[0], rgb[1], rgb[2], alpha);
        } else {
            g.SpriteBlt(CGame::SHEET_IMAGE, 0, x, y, rgb[0], rgb[1], rgb[2]);
        }
    } else if (IsBlock(kind)) {
        // The frame is derived from the kind, so reordering the enum means reordering the sheet as
        // well.
        g.SpriteBlt(CGame::SHEET_IMAGE, kind - 1, x, y, rgb[0], rgb[1], rgb[2]);
    } else if (kind == CGame::KIND_BOMB) {
        g.SpriteBlt(CGame::SHEET_EFFECT, 11 + util.GetDelay(2, 5, false), x, y, 0);
    } else if (kind == CGame::KIND_COIN) {
        g.SpriteBlt(CGame::SHEET_EFFECT, 3 + util.GetDelay(8, 5, false), x, y, 0);
    } else if (kind == CGame::KIND_TRAP) {
        g.SpriteBlt(CGame::SHEET_EFFECT, util.GetDelay(3, 5, false), x, y, 0);
    } else {
        g.SpriteBlt(CGame::SHEET_IMAGE, kind - 1, x, y, 0);
    }
    if (!IsBlock(kind)) return;
    const int nx = static_cast<int>(x) + 28, ny = static_cast<int>(y) + 28;
    if (numberAlpha != 255) {
        g.DrawImageNumber(kBlockFont, cell.hp, nx, ny, 1, numberAlpha);
    } else {
        g.DrawImageNumber(kBlockFont, cell.hp, nx, ny, 1);
    }
}

// A frame of an overlay's panel, blitted at (320, y).
struct Picture {
    int slot, frame, y;
};

// The black veil, the panel's pictures and the stage number with three digits at y.
template <size_t N>
void Overlay(Graphics& g, const Picture (&panel)[N], int stageY) {
    // The veil goes first, so it darkens the screen already painted but not the panel or the
    // buttons that follow.
    g.FillRectAlpha(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0, 0, 0, kVeilAlpha);
    for (const Picture& p : panel) g.SpriteBlt(p.slot, p.frame, 320, static_cast<float>(p.y), 0);
    g.SetFillZeroNumber(3);
    g.DrawImageNumber(kStageFont, g_SelectStage, 315, stageY, 0);
}

}  // namespace

// The order of calls is the stacking order, later ones on top. Drawing also advances fastCount and
// each drawn ball's drawCount, so an extra call in a frame would change those counts.
void CGame::Draw() {
    Graphics* g = g_Grp;
    // The helpers below dereference g_Grp and g_Util without a test of their own and rely on this
    // one.
    if (!g || !g_Util) return;
    g->DrawImage(g_Image[IMAGE_BACKGROUND], 320, 569, 0, 4);
    if (turnState == TURN_WAIT) {
        // It pulses while an item action runs.
        const int alpha = 25 * g_Util->GetFrame(waitCounter, 5, 1, true);
        // Painted before the board, so the white pulse lies behind the blocks.
        g->FillRectAlpha(8, 120, 624, 844, 255, 255, 255, alpha);
    }
    if (turnState == TURN_INTRO) {
        DrawStartShow();
    } else {
        DrawBlock();
    }
    DrawEffect();
    if (HintShown() && (turnState == TURN_READY || turnState == TURN_AIM)) {
        // Gold dots under the player's own white ones.
        for (int i = 0; i < HintNodeCount(); ++i)
            g->SpriteBlt(SHEET_IMAGE, 17, HintNodeX(i), HintNodeY(i), 255, 196, 40);
    }

    const int countX = static_cast<int>(launchX);
    const int countY = static_cast<int>(launchY - 25);
    const int launcher = powerBall ? 16 : 14;
    // Aiming adds its dots and then shares the launcher code of the resting states. The intro
    // reaches the default and shows no launcher.
    switch (turnState) {
        case TURN_AIM:
            for (int i = 0; i < nodeCount; ++i)
                g->SpriteBlt(SHEET_IMAGE, 17, nodes[i][0], nodes[i][1], 0);
            [[fallthrough]];
        case TURN_READY:
        case TURN_ADVANCE:
        case TURN_WAIT:
            g->SpriteBlt(SHEET_IMAGE, launcher, launchX, launchY, 0);
            // Before the volley the number is the balls to be fired, extras included; during it,
            // the same spot counts the balls that have returned.
            g->DrawImageNumber(kBallFont, ballCount + extraBalls, countX, countY, 1);
            break;
        case TURN_VOLLEY:
            DrawFire();
            // Gone as soon as the last ball has left.
            if (launched != volleyCount) g->SpriteBlt(SHEET_IMAGE, launcher, launchX, launchY, 0);
            g->DrawImageNumber(kBallFont, returned, countX, countY, 1);
            break;
        default:
            break;
    }

    DrawUI();
    if (speedStep >= 2) {
        g->SpriteBlt(SHEET_FAST, g_Util->GetFrame(fastCount, 7, 2, true), 320, 569, 0);
        // Counts only while the picture is shown, so slowing down holds the animation at its
        // current step.
        ++fastCount;
    }
    if (endState == END_OVER) {
        DrawGameOver();
    } else if (endState == END_CLEAR) {
        DrawGameClear();
    }
    // Pause comes after the end overlays and so covers them; the match strip is above both.
    if (pauseOpen) DrawPause();
    DrawMatchStrip();
}

void CGame::DrawBlock() {
    Graphics& g = *g_Grp;
    // Row 0 is skipped, so a cell stored there is not painted.
    for (int r = 1; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            const Cell& cell = board[r][c];
            if (cell.kind < 1) continue;
            const int a = CellAlpha(cell);
            // The number fades and blinks with its block but stays solid through a hit flash. With
            // appear 5 both get 100; with flash 3 the block gets 180 and the number 255.
            const int numberAlpha = a != 255 && cell.flash == 0 ? a : 255;
            DrawCell(g, *g_Util, cell, static_cast<float>(cell.x), static_cast<float>(cell.y), a,
                     numberAlpha);
        }
    }
}

void CGame::DrawStartShow() {
    Graphics& g = *g_Grp;
    // The map scrolls through this window, and the clip cuts off cells outside it. It must be
    // ended before returning, or later drawing would be cut too.
    g.SetClip(10, 128, 620, 790);
    for (const Cell& cell : mapCells) {
        if (cell.kind < 1) continue;
        const bool blinking = cell.sub == SUB_BLINKING;
        const int a = blinking && cell.kind == KIND_SQUARE ? kFaint : 255;
        // A larger introScrollY moves the map up: a cell at 500 with a scroll of 200 is drawn at
        // 300. Blinking is shown as a steady faintness here, without CellAlpha.
        DrawCell(g, *g_Util, cell, static_cast<float>(cell.x),
                 static_cast<float>(cell.y - introScrollY), a, blinking ? kFaint : 255);
    }
    g.EndClip();
}

void CGame::DrawFire() {
    Graphics& g = *g_Grp;
    for (int i = 0; i < volleyCount; ++i) {
        Ball& b = balls[i];
        int frame = powerBall ? 16 : 14;
        // A bounced ball takes the plain frame, even with the power ball on; this test also wins
        // over the floor bounce.
        if (b.bounced) {
            frame = 14;
        } else if (b.floorBounce > 0) {
            frame = 84;  // carries a shield's floor bounce
        }
        g.SpriteBlt(SHEET_IMAGE, frame, b.x, b.y, 0);
        ++b.drawCount;
    }
}

void CGame::DrawUI() {
    Graphics& g = *g_Grp;
    ui.Draw(ID_PAUSE);
    ui.Draw(ID_HINT);
    g.DrawImageNumber(kBallFont, g_ItemHint, 249, 34, 1);  // hints left, over the corner

    for (int f = 4; f <= 7; ++f) g.SpriteBlt(SHEET_UI2, f, 320, 635, 0);
    // A target of zero would divide by zero below, so 100 stands in.
    const int target = targetScore == 0 ? 100 : targetScore;
    // The bar's width in pixels, full at 200: score 750 of 1000 gives 150. The product is 64-bit
    // because a score above about 10.7 million times 200 would overflow 32 bits. A negative result
    // becomes 0 in the next call.
    const int64_t width = std::min<int64_t>(200, static_cast<int64_t>(score) * 200 / target);
    g.SpriteBlt4(SHEET_UI2, 8, 320, 635, 0, 0, static_cast<int>(std::max<int64_t>(0, width)), 9,
                 255, 0, 0, 0);

    g.SetComma(0, 20);
    g.DrawImageNumber(kScoreFont, score, 320, 85, 1);
    g.SpriteBlt(SHEET_IMAGE, 28, 320, 569, 0);
    g.DrawImageNumber(kCoinFont, g_Coin, 160, 62, 2);

    // The two button sets exclude each other: recall and speed here, the item buttons in the other
    // branch.
    if (!buttonsEnabled) {
        g.SpriteBlt(SHEET_BUTTON_BAR, 0, 320, 569, 0);
        ui.Draw(ID_RECALL);
        if (speedStep == 4) {
            g.SpriteBlt2(SHEET_UI2, 18, 320, 587, 100, 0, 0, 0);  // no faster
        } else {
            ui.Draw(ID_SPEED);
        }
    } else {
        ui.Draw(ID_LIGHTNING);
        // Used this turn: the pictures faint instead of the buttons.
        if (extraBalls > 0) {
            g.SpriteBlt2(SHEET_IMAGE, 31, 320, 569, 100, 0, 0, 0);
            g.SpriteBlt2(SHEET_TEXT, 1, 320, 569, 100, 0, 0, 0);
        } else {
            ui.Draw(ID_EXTRA_BALLS);
        }
        if (powerBall) {
            g.SpriteBlt2(SHEET_IMAGE, 32, 320, 569, 100, 0, 0, 0);
            g.SpriteBlt2(SHEET_TEXT, 2, 320, 569, 100, 0, 0, 0);
        } else {
            ui.Draw(ID_POWER_BALL);
        }
    }
    // Left out once the game has ended; DrawGameOver draws this button itself, above its veil.
    if (endState == END_PLAYING) ui.Draw(ID_UNDO);

    if (warningLevel == 3) {
        // The warning dims as the delay value grows: 0 gives 255, 19 gives 160.
        const int alpha = 255 - 5 * g_Util->GetDelay(20, 1, true);
        for (int f : {13, 14, 19, 20}) g.SpriteBlt2(SHEET_WARNING, f, 320, 569, alpha, 0, 0, 0);
    }
}

void CGame::DrawGameClear() {
    static constexpr Picture kPanel[] = {
        {SHEET_IMAGE, 56, 619}, {SHEET_IMAGE, 60, 569}, {SHEET_TEXT, 4, 569}, {SHEET_TEXT, 5, 569}};
    Graphics& g = *g_Grp;
    // The pictures are painted in array order, so later entries cover earlier ones.
    Overlay(g, kPanel, 497);
    g.SpriteBlt(SHEET_IMAGE, 150, 320, 705, 0);
    g.DrawImageNumber(kCoinFont, g_SelectStage, 320, 705, 0);  // the reward: the stage number
    for (int id : CLEAR_BUTTONS) ui.Draw(id);
}

void CGame::DrawGameOver() {
    static constexpr Picture kPanel[] = {
        {SHEET_IMAGE, 61, 569}, {SHEET_IMAGE, 62, 569}, {SHEET_TEXT, 7, 569}, {SHEET_TEXT, 8, 569}};
    Overlay(*g_Grp, kPanel, 358);
    for (int id : OVER_BUTTONS) ui.Draw(id);
    // Drawn after the overlay so that the veil doesn't darken it.
    ui.Draw(ID_UNDO);
}

void CGame::DrawPause() {
    static constexpr Picture kPanel[] = {{SHEET_IMAGE, 66, 569},
                                         {SHEET_IMAGE, 67, 569},
                                         {SHEET_IMAGE, 68, 569},
                                         {SHEET_TEXT, 9, 569},
                                         {SHEET_TEXT, 10, 569}};
    Overlay(*g_Grp, kPanel, 497);
    // Only these buttons sit above the veil; those painted by DrawUI remain dimmed beneath it.
    for (int id : PAUSE_BUTTONS) ui.Draw(id);
}
