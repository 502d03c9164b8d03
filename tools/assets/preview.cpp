// Screen previews: each screen composed from the built sheets in the order and at the points
// the game draws them, with sample numbers and a sample board, in both languages.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "gallery.h"
#include "generator.h"
#include "sheet_reader.h"
#include "stage_design.h"

namespace assets {

namespace {

namespace z = zones;

// Tints for blocks, indexed by the rank of their points on the board: entry 0 goes to the highest
// value, and ranks past 11 share the last entry.
const int kColorTable[12][3] = {{97, 39, 118},   {178, 102, 214}, {87, 117, 214}, {119, 199, 255},
                                {130, 237, 228}, {89, 246, 111},  {207, 227, 88}, {255, 240, 0},
                                {255, 188, 44},  {255, 120, 0},   {220, 87, 70},  {199, 10, 10}};

// Indexed by row, then column. SampleBoard fills rows 1 to 13 and columns 1 to 9 at most, so row 0
// and the two side columns stay empty.
struct Board {
    StageCell cells[14][11];
};

// Draws onto one cairo context with the resources of one language. It keeps a reference to the set
// and a bare pointer to the context and owns neither, so both must outlive it. Calls paint at
// once, so their order is the stacking order.
class Painter {
public:
    Painter(const ResourceSet& res, Lang lang, cairo_t* cr) : res_(res), lang_(lang), cr_(cr) {}

    // A slot without a loaded sheet draws nothing.
    void blt(int slot, int frame, double x, double y, const BlitOptions& o = {}) {
        if (const LoadedSheet* s = res_.slot(slot)) Blit(cr_, *s, frame, x, y, o);
    }
    // Centres the picture on (cx, cy); an unknown name draws nothing. The halves are integer
    // divisions, so with a whole-number centre an odd-sized picture still lands on whole pixels.
    void picture(const std::string& name, double cx, double cy) {
        auto it = res_.pictures.find(name);
        if (it == res_.pictures.end()) return;
        const int w = cairo_image_surface_get_width(it->second);
        const int h = cairo_image_surface_get_height(it->second);
        cairo_set_source_surface(cr_, it->second, cx - w / 2, cy - h / 2);
        cairo_paint(cr_);
    }
    // Alpha runs from 0 to 255 here, unlike the 0 to 1 of BlitOptions: dim(175) lays about 69%
    // black over everything drawn so far, so a panel has to be drawn after it.
    void dim(double alpha) {
        cairo_rectangle(cr_, 0, 0, kScreenW, kScreenH);
        cairo_set_source_rgba(cr_, 0, 0, 0, alpha / 255.0);
        cairo_fill(cr_);
    }
    // The five-argument image number with its one-shot zero fill and commas.
    void number(int font, long long value, int x, int y, int align, int fillZero = 0,
                bool comma = false, int commaX = 0, int commaY = 0, double alpha = 1) {
        int first = 0;
        for (const NumberFontInfo& f : NumberFonts())
            if (f.font == font) first = f.first_frame;
        std::string text = std::to_string(value);
        // Zeros are added before the commas are placed, so the fill counts digits only: 5230
        // filled to 9 becomes 000005230 and then 000,005,230.
        if (fillZero > 0 && static_cast<int>(text.size()) < fillZero)
            text = std::string(fillZero - text.size(), '0') + text;
        std::vector<int> codes;
        for (size_t i = 0; i < text.size(); ++i) {
            codes.push_back(text[i] - '0');
            // Counts the digits still to come. In 5230 three remain after the 5, so the comma goes
            // there; none follows the last digit. Code 10 is the comma, whose frame comes right
            // after the ten digits of the font.
            const size_t after = text.size() - 1 - i;
            if (comma && after > 0 && after % 3 == 0) codes.push_back(10);
        }
        const LoadedSheet* s = res_.slot(9);
        int width = 0;
        // The full width, commas included, is needed before drawing so that x can be moved for
        // centred (1) or right-aligned (2) numbers.
        for (int c : codes) width += s->frame(first + c).w;
        if (align == 1) x -= width / 2;
        if (align == 2) x -= width;
        int pen = 0;
        for (int c : codes) {
            const AniFrame& f = s->frame(first + c);
            double X = x + pen + f.cx, Y = y;
            // The offset shifts only the drawn comma. The pen does not move with it, so the digits
            // keep their spacing.
            if (c == 10) X += commaX, Y += commaY;
            BlitOptions o;
            o.alpha = alpha;
            Blit(cr_, *s, first + c, X, Y, o);
            pen += f.w;
        }
    }
    // A line of system-font text, its bottom edge at y (2 pixels lower, as the game draws).
    void text(const std::string& t, double x, double y, int align, double size, const Color& c) {
        TextStyle st;
        st.face = Face::kGothicText;
        st.size = size;
        st.fill = c;
        st.align = align == 1 ? Align::kCenter : align == 2 ? Align::kRight : Align::kLeft;
        double baseline = 0, line = 0;
        // The line height is measured first because y names the bottom edge of the line.
        LineMetrics(cr_, st, &baseline, &line);
        DrawText(cr_, t, x, y + 2 - line, st);
    }
    cairo_t* cr() const { return cr_; }
    Lang lang() const { return lang_; }

private:
    const ResourceSet& res_;
    Lang lang_;
    cairo_t* cr_;
};

// The first six rows of a stage as the game inserts them, coloured by rank of points.
Board SampleBoard(int stage, int advance) {
    const StageDesign d = DesignStage(stage);
    Board b{};
    const int rows = static_cast<int>(d.rows.size());
    // The design is read from its last row upwards. With advance 0 the last row lands on board row
    // 6 and the sixth from the end on row 1; each step of advance moves these one row down and
    // brings one more in at the top. A shorter design leaves the upper rows empty.
    for (int k = 0; k < 6 + advance && k < rows; ++k) {
        const int boardRow = 6 + advance - k;
        // Keeps the index inside the board when advance is above 7; at 8 the first row would land
        // on row 14.
        if (boardRow < 1 || boardRow > 13) continue;
        for (int c = 0; c < 9; ++c) {
            StageCell cell = d.rows[rows - 1 - k][c];
            // Points are replaced before the cell is stored, so both the colour ranks and the
            // printed numbers use the loaded value.
            cell.hp = LoadedHp(cell);
            b.cells[boardRow][c + 1] = cell;
        }
    }
    return b;
}

// Works in two passes, since a block's colour depends on the whole board: the first collects the
// distinct points, the second draws. With points 40, 25, 25 and 10, the 40 gets rank 0, both 25s
// rank 1 and the 10 rank 2.
void DrawBoard(Painter& p, const Board& b) {
    std::set<int, std::greater<int>> distinct;
    for (const auto& row : b.cells)
        for (const StageCell& c : row)
            if (IsBlock(c.kind) && c.hp > 0) distinct.insert(c.hp);
    const std::vector<int> ranks(distinct.begin(), distinct.end());
    for (int r = 1; r <= 13; ++r)
        for (int c = 0; c <= 10; ++c) {
            const StageCell& cell = b.cells[r][c];
            if (cell.kind <= 0) continue;
            const double x = z::kBoardX + z::kCell * c, y = z::kBoardY + z::kCell * r;
            if (IsBlock(cell.kind)) {
                const int rank = static_cast<int>(std::find(ranks.begin(), ranks.end(), cell.hp) -
                                                  ranks.begin());
                const int* col = kColorTable[std::min(rank, 11)];
                BlitOptions o;
                o.tint = true;
                o.r = col[0] / 255.0, o.g = col[1] / 255.0, o.b = col[2] / 255.0;
                // A still picture can show only one moment, so these blocks are drawn faint on
                // even rows and solid on odd ones, which puts both looks in one image. The number
                // on the block fades with it.
                const bool faint = cell.sub == cell::kSubBlink && r % 2 == 0;
                o.alpha = faint ? 50 / 255.0 : 1;
                p.blt(9, cell.kind == 1 ? 0 : cell.kind - 1, x, y, o);
                p.number(13, cell.hp, static_cast<int>(x + 28), static_cast<int>(y + 28), 1, 0,
                         false, 0, 0, faint ? 50 / 255.0 : 1);
            } else if (cell.kind == cell::kBomb) {
                p.blt(13, 11, x, y);
            } else if (cell.kind == cell::kCoin) {
                p.blt(13, 3, x, y);
            } else if (cell.kind == cell::kTrap) {
                p.blt(13, 0, x, y);
            } else {
                // Other items share the block sheet in slot 9, at frame kind - 1.
                p.blt(9, cell.kind - 1, x, y);
            }
        }
}

void DrawHud(Painter& p, bool aiming, int score, int target, int coins) {
    p.blt(9, 29, 320, 569);
    for (int f = 4; f <= 7; ++f) p.blt(10, f, 320, 635);
    BlitOptions part;
    // The bar is cut to the share of the target reached, 200 pixels at most: 1240 of 3000 gives
    // 1240 * 200 / 3000 = 82. Target must not be zero.
    part.partW = std::min(200, score * 200 / target);
    part.partH = 9;
    p.blt(10, 8, 320, 635, part);
    p.number(2, score, z::kScoreX, z::kScoreY, 1, 0, true, 0, 20);
    p.blt(9, 28, 320, 569);
    p.number(1, coins, z::kHudCoinX, z::kHudCoinY, 2);
    if (aiming) {
        p.blt(9, 30, 320, 569);
        p.blt(17, 0, 320, 569);
        p.blt(9, 154, 320, 569);
        p.blt(17, 1, 320, 569);
        p.blt(9, 32, 320, 569);
        p.blt(17, 2, 320, 569);
    } else {
        p.blt(20, 0, 320, 569);
        p.blt(9, 54, 320, 569);
        p.blt(9, 55, 320, 569);
        p.blt(17, 3, 320, 569);
    }
}

void GameScene(Painter& p, int stage, int advance, bool aiming) {
    p.picture("bg_game", 320, 569);
    DrawBoard(p, SampleBoard(stage, advance));
    // Each dot lies 24 pixels higher and about 7.7 further right than the last (24 * 180 / 560).
    // At the right wall or the top the point is set onto the edge and that direction is reversed.
    // The dots end after 35, or once the path comes back below the launch line.
    if (aiming) {
        // The guide towards a point up and to the right.
        double x = 320, y = z::kLaunchY, dx = 24 * (180.0 / 560), dy = -24;
        for (int k = 0; k < 35 && y <= z::kLaunchY; ++k) {
            x += dx;
            if (x > z::kWallRight) x = z::kWallRight, dx = -dx;
            y += dy;
            if (y < z::kBoardY) y = z::kBoardY, dy = -dy;
            p.blt(9, 17, x, y);
        }
        p.blt(9, 14, 320, z::kLaunchY);
        p.number(15, 24, 320, z::kLaunchY - 25, 1);
    } else {
        const double balls[][2] = {{180, 700}, {230, 640}, {400, 520}, {520, 300},
                                   {610, 420}, {300, 860}, {120, 910}, {90, 910}};
        for (int k = 0; k < 8; ++k) p.blt(9, k == 3 ? 84 : 14, balls[k][0], balls[k][1]);
        p.number(15, 2, 320, z::kLaunchY - 25, 1);
    }
    // The HUD goes on last and so covers any ball or block that reaches into its area.
    DrawHud(p, aiming, 1240, 3000, 5230);
}

void Lobby(Painter& p) {
    p.blt(14, 0, 320, 569);
    // Each entry is a frame of slot 15, a column and a row on a 57-pixel grid. The first one, {2,
    // 9, 0}, is drawn at x = 57 * 9 + 36 = 549, y = 150.
    const int deco[17][3] = {{2, 9, 0},   {2, 1, 1},  {1, 8, 1},  {1, 7, 3},  {1, 10, 3},
                             {1, 1, 5},   {2, 2, 8},  {1, 7, 8},  {3, 1, 9},  {2, 0, 11},
                             {1, 10, 11}, {1, 2, 12}, {1, 2, 13}, {2, 9, 13}, {1, 0, 15},
                             {2, 2, 15},  {3, 7, 15}};
    for (int k = 0; k < 17; ++k) {
        const double x = 57 * deco[k][1] + 36, y = 57 * deco[k][2] + 150;
        cairo_save(p.cr());
        // Moving the origin to the piece and back again makes it turn about its own point rather
        // than the screen corner. The angle grows by 30 degrees per entry and starts over after
        // twelve.
        cairo_translate(p.cr(), x, y);
        cairo_rotate(p.cr(), (k * 30 % 360) * M_PI / 180);
        cairo_translate(p.cr(), -x, -y);
        p.blt(15, deco[k][0], x, y);
        cairo_restore(p.cr());
    }
    p.blt(15, 0, 320, 569);
    p.blt(9, 85, 320, 569);
    p.number(1, 5230, z::kLobbyCoinX, z::kLobbyCoinY, 2, 9, true, 0, 10);
    for (int f : {86, 88, 90, 91, 89}) p.blt(9, f, 320, 569);
    p.blt(9, 168, 320, 569);
    p.blt(9, 169, 320, 569);
    p.blt(17, 16, 320, 569);
    p.blt(9, 155, 320, 569);
    // The timer reads 04:59. The minutes end at 425 and the seconds start at 435, so the gap for
    // the colon stays put whatever the digit widths.
    p.number(19, 4, 425, z::kLobbyTimerY, 2, 2);
    p.number(19, 59, 435, z::kLobbyTimerY, 0, 2);
    p.blt(9, 167, z::kLobbyColonX, z::kLobbyTimerY);
}

// `current` counts from 0 while the cells show i + 1, so current 12 marks the cell labelled 013.
// Cells before, at and after it differ in frame, label and number font.
void StageSelect(Painter& p, int current, int scroll) {
    p.blt(16, 0, 320, 569);
    p.blt(17, 14, 320, 569);
    cairo_save(p.cr());
    // Clips the cells to the list area, so rows cut by scrolling do not spill over the rest of the
    // screen.
    cairo_rectangle(p.cr(), 8, 132, 624, 908);
    cairo_clip(p.cr());
    for (int i = 0; i < 300; ++i) {
        const int c = i % 5, r = i / 5;
        const int cy = TitleZones::CellDrawY(r, scroll);
        // Skips rows drawn far off the screen; the clip trims whatever is left.
        if (cy < 0 || cy >= 1708) continue;
        const int cx = TitleZones::CellDrawX(c);
        const bool now = i == current;
        const int frame = now ? 104 : i > current ? 105 : 103;
        const int label = now ? 12 : i > current ? 13 : 11;
        const int font = now ? 8 : i > current ? 7 : 9;
        p.blt(9, frame, cx, cy);
        p.blt(17, label, cx, cy);
        p.number(font, i + 1, TitleZones::NumberX(c), TitleZones::NumberY(r, scroll, now), 1, 3);
    }
    // The clip must be lifted before the last frame, which is drawn at the screen centre and on
    // top of the cells.
    cairo_restore(p.cr());
    p.blt(9, 136, 320, 569);
}

// The name becomes the start of the PNG file name. The drawing function is a plain pointer that
// takes only the Painter, which is why screens with parameters have small wrappers.
struct Shot {
    std::string name;
    void (*draw)(Painter&);
};

void ShotLobby(Painter& p) {
    Lobby(p);
}
// Pages count from 0 here but from 1 in the picture names, so page 0 loads "help1_" plus the
// language suffix. The sample player line is added on the Korean pages only.
void ShotHelp(Painter& p, int page) {
    Lobby(p);
    p.dim(200);
    p.picture(std::string("help") + std::to_string(page + 1) + "_" + LangSuffix(p.lang()), 320,
              569);
    if (p.lang() == Lang::kKorean)
        p.text("player-7f3a", 320, TitleZones::HELP_ID_Y, 1, 16, pal::kWhite);
}
void ShotHelp1(Painter& p) {
    ShotHelp(p, 0);
}
void ShotHelp2(Painter& p) {
    ShotHelp(p, 1);
}
void ShotHelp3(Painter& p) {
    ShotHelp(p, 2);
}
void ShotHelp4(Painter& p) {
    ShotHelp(p, 3);
}
void ShotShop(Painter& p) {
    Lobby(p);
    p.dim(175);
    p.blt(9, 137, 320, 569);
    p.blt(17, 15, 320, 569);
    p.blt(9, 143, 320, 569);
    p.number(1, 5230, z::kShopCoinX, z::kShopCoinY, 2, 0, true, 0, 10);
    p.blt(9, 142, 320, 569);
    p.blt(9, 141, 320, 569);
    p.blt(17, 19, 320, 569);
    p.number(19, 4, 405, z::kShopTimerY, 2, 2);
    p.number(19, 59, 415, z::kShopTimerY, 0, 2);
    p.blt(9, 167, z::kShopColonX, z::kShopTimerY);
}
void ShotExit(Painter& p) {
    Lobby(p);
    p.dim(175);
    p.blt(9, 147, 320, 769);
    p.blt(17, 20, 320, 769);
    p.blt(9, 148, 320, 769);
    p.blt(9, 149, 320, 769);
}
void ShotSelect(Painter& p) {
    StageSelect(p, 12, 0);
}
void ShotSelectScrolled(Painter& p) {
    // Index 137 is in row 27, third column (137 / 5 and 137 % 5). The odd 60 in the scroll of
    // -3420 keeps it from being a whole multiple of 140.
    StageSelect(p, 137, -140 * 24 - 60);
}
void ShotGameAim(Painter& p) {
    GameScene(p, 24, 0, true);
}
void ShotGameVolley(Painter& p) {
    GameScene(p, 57, 2, false);
    // The effects are laid over a finished scene, HUD included, at hand-picked cells that need not
    // match the blocks below them.
    p.blt(13, 25, 319, z::kBoardY + z::kCell * 5 + 28);                   // a row beam
    p.blt(13, 30, z::kBoardX + z::kCell * 6 + 27, 524);                   // a column beam
    p.blt(13, 14, z::kBoardX + z::kCell * 3, z::kBoardY + z::kCell * 7);  // an explosion
    BlitOptions tint;
    tint.tint = true;
    // The same orange as entry 9 of kColorTable, {255, 120, 0}, as fractions.
    tint.r = 1, tint.g = 0.47, tint.b = 0;
    p.blt(13, 19, z::kBoardX + z::kCell * 8, z::kBoardY + z::kCell * 3, tint);  // a break
    p.number(15, 80, z::kBoardX + z::kCell * 8 + 28, z::kBoardY + z::kCell * 3 + 28, 1);
    p.blt(10, 1, z::kBoardX + z::kCell * 2, z::kBoardY + z::kCell * 9);  // a flying coin
    p.blt(9, 15, 200, 400);
    p.blt(25, 3, 320, 569);
}
void ShotWarning(Painter& p) {
    GameScene(p, 80, 5, true);
    // Sets the first member of BlitOptions by position, so reordering that struct would change
    // what this draws.
    for (int f : {13, 14, 19, 20}) p.blt(11, f, 320, 569, BlitOptions{200 / 255.0});
}
void ShotPause(Painter& p) {
    GameScene(p, 24, 0, true);
    p.dim(175);
    for (int f : {66, 67, 68}) p.blt(9, f, 320, 569);
    p.blt(17, 9, 320, 569);
    p.blt(17, 10, 320, 569);
    p.number(14, 24, z::kStageNumX, z::kPauseStageY, 0, 3);
    for (int f : {72, 69, 71, 70}) p.blt(9, f, 320, 569);
}
// The clear screen of `stage` over its board, without its buttons.
void ClearPanel(Painter& p, int stage, int advance) {
    // Advance is passed straight to SampleBoard, so the two clear screens show their boards one
    // and two rows further down.
    GameScene(p, stage, advance, true);
    p.dim(175);
    p.blt(9, 56, 320, 619);
    p.blt(9, 60, 320, 569);
    p.blt(17, 4, 320, 569);
    p.blt(17, 5, 320, 569);
    p.number(14, stage, z::kStageNumX, z::kClearStageY, 0, 3);
    p.blt(9, 150, z::kRewardX, z::kRewardY);
    // The reward shown equals the stage number: stage 37 has 037 in the title and 37 here.
    p.number(1, stage, z::kRewardX, z::kRewardY, 0);
}
void ShotClear(Painter& p) {
    ClearPanel(p, 37, 1);
    for (int f : {57, 59, 58}) p.blt(9, f, 320, 619);
}
void ShotClear300(Painter& p) {
    ClearPanel(p, 300, 2);
    // Takes the place of the three buttons that ShotClear draws.
    p.blt(10, 100, 385, 619);
    p.blt(10, 101, 385, 619);
}
void ShotGameOver(Painter& p) {
    // Advance 6 puts the lowest row on board row 12, one further than in ShotWarning.
    GameScene(p, 80, 6, true);
    p.dim(175);
    p.blt(9, 61, 320, 569);
    p.blt(9, 62, 320, 569);
    p.blt(17, 7, 320, 569);
    p.blt(17, 8, 320, 569);
    p.number(14, 80, z::kStageNumX, z::kOverStageY, 0, 3);
    for (int f : {63, 65}) p.blt(9, f, 320, 569);
    p.blt(9, 64, 320, 569);
    p.blt(17, 6, 320, 569);
    p.blt(9, 151, 320, 569);
    p.blt(17, 21, 320, 569);
}
void ShotPopup(Painter& p) {
    Lobby(p);
    p.dim(180);
    p.blt(9, 152, 320, 569);
    const bool ko = p.lang() == Lang::kKorean;
    p.text("Google", 110, 469, 0, 18, Hex(0xC17729));
    // The lines are drawn left-aligned from x = 110, and the leading spaces place the words within
    // the box, so trimming them would shift the text. English has no third line and passes an
    // empty string.
    const char* lines[] = {
        ko ? "  구글 플레이 서비스 로그인에 실패" : "      Google Play Service Login Error",
        ko ? "  하였습니다. " : "                    Exit Game",
        ko ? "              게임을 종료합니다." : ""};
    for (int k = 0; k < 3; ++k) p.text(lines[k], 110, 549 + 28 * k, 0, 24, pal::kInk);
    p.blt(9, 153, 320, 569);
}
void ShotBusy(Painter& p) {
    GameScene(p, 24, 0, true);
    BlitOptions half;
    half.scale = 0.5;
    p.blt(6, 0, 320, 729, half);
}

}  // namespace

// Writes one PNG per shot and language, 18 shots in two languages making 36 files. It stops at the
// first failure, and images already written stay in the folder.
bool WritePreviews(const std::string& resDir, const std::string& outDir) {
    if (!MakeDirs(outDir)) return false;
    const Shot shots[] = {
        {"lobby", ShotLobby},
        {"help1", ShotHelp1},
        {"help2", ShotHelp2},
        {"help3", ShotHelp3},
        {"help4", ShotHelp4},
        {"coin_panel", ShotShop},
        {"exit", ShotExit},
        {"stage_select", ShotSelect},
        {"stage_select_scrolled", ShotSelectScrolled},
        {"game_aiming", ShotGameAim},
        {"game_volley", ShotGameVolley},
        {"game_warning", ShotWarning},
        {"pause", ShotPause},
        {"clear", ShotClear},
        {"clear_stage_300", ShotClear300},
        {"game_over", ShotGameOver},
        {"popup", ShotPopup},
        {"busy", ShotBusy},
    };
    for (Lang lang : {Lang::kKorean, Lang::kEnglish}) {
        // Resources are loaded afresh for each language, and every shot in that language shares
        // the one set.
        ResourceSet res;
        if (!LoadResources(resDir, lang, &res)) {
            std::fprintf(stderr, "tamble-assets: cannot read the resources in %s\n",
                         resDir.c_str());
            return false;
        }
        for (const Shot& shot : shots) {
            Surface screen(kScreenW, kScreenH);
            cairo_t* cr = screen.context();
            // The surface starts out transparent; black makes every pixel opaque, even where a
            // screen draws nothing.
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            Painter p(res, lang, cr);
            shot.draw(p);
            // The context is released here once per shot, after the last use of the Painter that
            // points to it and before the image is saved.
            cairo_destroy(cr);
            const std::string path = outDir + "/" + shot.name + "_" + LangSuffix(lang) + ".png";
            if (!screen.writePng(path)) {
                std::fprintf(stderr, "tamble-assets: cannot write %s\n", path.c_str());
                return false;
            }
        }
    }
    return true;
}

}  // namespace assets
