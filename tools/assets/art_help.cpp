// The four help pages in each language: a white card over the dimmed lobby with the close mark
// the page dots and the arrows exactly on the touch zones the title screen tests.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art.h"

namespace assets {

namespace {

namespace z = zones;

// The card spans x 28 to 612 and y 24 to 972, so its middle is 28 + 584 / 2 = 320, the x on which
// PageItems centres its closing line. The pages place their contents with absolute numbers, so
// moving this rect moves only the card.
constexpr Rect kCard{28, 24, 584, 948};

// One text in both languages. Both pointers must be set, because Pick builds a std::string from
// whichever one it chooses.
struct Words {
    const char* ko;
    const char* en;
};

// Every language other than Korean gets the English text. The result owns its characters, so
// callers can pass a braced temporary as they do throughout the pages.
std::string Pick(const Ctx& c, const Words& w) {
    return c.korean() ? w.ko : w.en;
}

// The rows run from the strongest block's purple at 0 to the weakest one's red at 11, and
// PageBlocks shows them in this order as its legend. The index is not checked, so it must stay
// within 0 to 11.
Color Tint(int index) {
    static const int table[12][3] = {{97, 39, 118},   {178, 102, 214}, {87, 117, 214},
                                     {119, 199, 255}, {130, 237, 228}, {89, 246, 111},
                                     {207, 227, 88},  {255, 240, 0},   {255, 188, 44},
                                     {255, 120, 0},   {220, 87, 70},   {199, 10, 10}};
    return {table[index][0] / 255.0, table[index][1] / 255.0, table[index][2] / 255.0, 1};
}

// Every page calls this before drawing anything else, since the card is filled here and would
// cover earlier work. The page number counts from 0 and only decides which dot is highlighted.
void Frame(Ctx& c, int page, const std::string& title) {
    cairo_t* cr = c.cr;
    PanelBox(c, kCard, 40, pal::kWhite, 0);
    // Title with a coloured tab.
    RoundRect(cr, 60, 52, 10, 40, 5);
    SetColor(cr, look::kViolet.bottom);
    cairo_fill(cr);
    TextStyle t;
    t.size = 36;
    t.fill = pal::kInk;
    t.align = Align::kLeft;
    const TextBox box = MeasureText(cr, title, t);
    // Puts the middle of the title's ink on y = 72, the middle of the tab (52 + 40 / 2).
    // Subtracting box.y cancels the gap between the drawing point and the ink: with box.y 4 and
    // box.h 30 the text is drawn at 53 and its ink runs from 57 to 87.
    DrawText(cr, title, 84, 72 - box.h / 2 - box.y, t);
    // Close mark on its touch zone.
    const double cx = z::kHelpClose.x + z::kHelpClose.w / 2.0;
    const double cy = z::kHelpClose.y + z::kHelpClose.h / 2.0;
    Circle(cr, cx, cy, 24);
    SetColor(cr, look::kCoral.bottom);
    cairo_fill(cr);
    DrawIcon(cr, Icon::kClose, cx, cy, 22, pal::kWhite);
    // Page dots on their zones.
    const double dy = (TitleZones::HELP_DOT_TOP + TitleZones::HELP_DOT_BOTTOM) / 2.0;
    for (int k = 0; k < TitleZones::HELP_PAGES; ++k) {
        const Rect dot = z::HelpDot(k);
        const double dx = dot.x + dot.w / 2.0;
        // The current page differs in size as well as colour, 8.5 against 7, while the centre
        // stays on the zone.
        Circle(cr, dx, dy, k == page ? 8.5 : 7);
        SetColor(cr, k == page ? look::kViolet.bottom : Hex(0xD3D8E5));
        cairo_fill(cr);
    }
    // The arrows on their zones, at the dots' height.
    DrawIcon(cr, Icon::kBack, z::kHelpPrev.x + z::kHelpPrev.w / 2.0, dy, 18, Hex(0xC0C6D6));
    // The next arrow is the back icon mirrored. Moving the origin to the zone's centre before the
    // scale makes it flip in place; scaling first would throw it to the other side of the page.
    // The restore keeps the mirroring away from later text.
    cairo_save(cr);
    cairo_translate(cr, z::kHelpNext.x + z::kHelpNext.w / 2.0, dy);
    cairo_scale(cr, -1, 1);
    DrawIcon(cr, Icon::kBack, 0, 0, 18, Hex(0xC0C6D6));
    cairo_restore(cr);
}

// A line of explanation to the right of an illustration; returns the bottom of the text.
double Explain(Ctx& c, double x, double y, double w, const std::string& head,
               const std::string& body) {
    // Head and body share x and the wrap width, and differ in face, size and colour.
    TextStyle h;
    h.size = 24;
    h.fill = pal::kInk;
    h.align = Align::kLeft;
    h.wrapWidth = w;
    const TextBox hb = DrawText(c.cr, head, x, y, h);
    TextStyle b;
    b.face = Face::kGothic;
    b.size = 19;
    b.fill = pal::kInkSoft;
    b.align = Align::kLeft;
    b.wrapWidth = w;
    b.lineSpacing = 1.15;
    // The body starts 8 below the measured bottom of the head, so a head that wraps to a second
    // line pushes the body down instead of running into it.
    const TextBox bb = DrawText(c.cr, body, x, hb.y + hb.h + 8, b);
    return bb.y + bb.h;
}

void NumberBadge(cairo_t* cr, double cx, double cy, int n) {
    Circle(cr, cx, cy, 15);
    SetColor(cr, look::kViolet.bottom);
    cairo_fill(cr);
    TextStyle t;
    t.size = 18;
    t.fill = pal::kWhite;
    DrawTextCentered(cr, std::to_string(n), cx, cy, t);
}

// A still picture of the game inside the given rect. Everything is offset from x and y, but the
// cells have a fixed pitch, so a much smaller rect would let the blocks spill out.
void MiniBoard(Ctx& c, double x, double y, double w, double h) {
    cairo_t* cr = c.cr;
    RoundRect(cr, x, y, w, h, 22);
    SetVGradient(cr, y, y + h, pal::kNightHigh, pal::kNight);
    cairo_fill(cr);
    // Blocks are 46 wide on a pitch of 52, which leaves gaps of 6. The last column, 8, ends at x +
    // 30 + 416 + 46 = x + 492, inside the 520 that PageHowTo passes.
    const double s = 46;
    // Four parallel arrays, one entry per block, and the loop below counts to 11 by hand, so a new
    // block needs an entry in each and a higher bound. Block 7, for example, is the triangle in
    // column 6, row 1, with 3 points and tint 9.
    const int cols[] = {1, 2, 4, 5, 7, 0, 3, 6, 8, 2, 5};
    const int rows[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2};
    const int pts[] = {12, 9, 15, 4, 8, 6, 11, 3, 7, 2, 5};
    const int tint[] = {1, 3, 0, 8, 4, 5, 2, 9, 6, 10, 7};
    for (int k = 0; k < 11; ++k)
        DrawTintedBlock(cr, k == 7 ? 2 : 1, x + 30 + cols[k] * 52, y + 24 + rows[k] * 52, s,
                        Tint(tint[k]), pts[k]);
    // Kind 6 is the one PageItems calls "+1 Ball". It takes column 6 of row 2, a cell the arrays
    // leave free.
    DrawItem(cr, c.w, c.h, 6, x + 30 + 6 * 52, y + 24 + 2 * 52, s);
    // The lose line, the launcher, the guide and the finger at its end.
    cairo_save(cr);
    const double dash[] = {6, 6};
    // The dash pattern is part of the cairo state, so it is set between save and restore;
    // otherwise later strokes would be dashed too.
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, x + 12, y + h - 70);
    cairo_line_to(cr, x + w - 12, y + h - 70);
    cairo_set_line_width(cr, 2);
    SetColor(cr, Hex(0xFF6B78, 0.7));
    cairo_stroke(cr);
    cairo_restore(cr);
    const double lx = x + w / 2 - 30, ly = y + h - 28;
    cairo_rectangle(cr, x + 10, ly, w - 20, 2);
    SetColor(cr, Hex(0x8FA2FF, 0.5));
    cairo_fill(cr);
    const double stepX = 11, stepY = -20;
    // Ten dots climb from the ball in steps of 11 across and 20 up, and the finger sits on the
    // eleventh step. For PageHowTo's rect the ball is at (290, 492), the last dot at (400, 292)
    // and the finger at (411, 272), over the item drawn earlier.
    for (int k = 1; k <= 10; ++k) {
        Circle(cr, lx + k * stepX, ly + k * stepY, 3.5);
        SetColor(cr, Hex(0xFFFFFF, 0.9));
        cairo_fill(cr);
    }
    DrawBall(cr, lx, ly, 10, BallStyle::kNormal);
    const double fx = lx + 11 * stepX, fy = ly + 11 * stepY;
    Circle(cr, fx, fy, 24);
    SetColor(cr, Hex(0xFFFFFF, 0.18));
    cairo_fill(cr);
    Circle(cr, fx, fy, 13);
    SetColor(cr, Hex(0xFFFFFF, 0.85));
    cairo_fill(cr);
}

void PageHowTo(Ctx& c) {
    Frame(c, 0, Pick(c, {"게임 방법", "How to play"}));
    MiniBoard(c, 60, 120, 520, 400);
    const Words lines[] = {
        {"화면을 드래그해서 점선으로 조준하세요.",
         "Drag on the screen to aim along the dotted line."},
        {"손을 떼면 공이 차례로 발사됩니다.", "Let go, and your balls fly one after another."},
        {"공에 맞을 때마다 블록의 숫자가 1씩 줄고, 0이 되면 깨집니다.",
         "Every hit takes one point off a block. At zero it breaks."},
        {"한 턴이 끝나면 블록이 한 칸씩 내려옵니다. 빨간 선 아래로 내려오면 게임 오버!",
         "After each turn the blocks move down a row. Below the red line, the game is over!"},
        {"모든 블록을 깨면 스테이지 클리어!", "Break every block to clear the stage."},
    };
    double y = 556;
    TextStyle t;
    t.face = Face::kGothic;
    t.size = 23;
    t.fill = pal::kInk;
    t.align = Align::kLeft;
    t.wrapWidth = 460;
    for (int k = 0; k < 5; ++k) {
        NumberBadge(c.cr, 78, y + 14, k + 1);
        const TextBox box = DrawText(c.cr, Pick(c, lines[k]), 106, y, t);
        // A step moves down at least 56, and more when its text wraps. From y = 556, text ending
        // at 580 gives max(612, 606) = 612, while text ending at 610 gives 636.
        y = std::max(y + 56, box.y + box.h + 26);
    }
}

void PageBlocks(Ctx& c) {
    Frame(c, 1, Pick(c, {"블록", "Blocks"}));
    cairo_t* cr = c.cr;
    const double x = 180, w = 396, pitch = 152;
    // Sections start at y = 128, 280, 432, 618 and 760. The steps are fixed and do not depend on
    // how far the text reaches, so a longer translation has to fit the room it has.
    double y = 128;
    DrawTintedBlock(cr, 1, 62, y, 80, Tint(3), 7);
    Explain(
        c, x, y + 8, w, Pick(c, {"네모 블록", "Square"}),
        Pick(c, {"숫자만큼 맞히면 깨집니다.", "Hit it as many times as its number to break it."}));
    y += pitch;
    DrawTintedBlock(cr, 2, 62, y, 80, Tint(8), 5);
    Explain(c, x, y + 8, w, Pick(c, {"세모 블록", "Triangle"}),
            Pick(c, {"비스듬한 면에 맞은 공은 옆으로 꺾여 튕깁니다.",
                     "A ball that hits the slope turns off sideways."}));
    y += pitch;
    // The colours by rank: the strongest block of the board is purple, the weakest red.
    for (int k = 0; k < 12; ++k) {
        // Twelve swatches of 38 on a pitch of 44 run from x = 56 to 56 + 484 + 38 = 578, just
        // inside the right label's edge at 580.
        RoundRect(cr, 56 + k * 44, y + 2, 38, 38, 9);
        SetColor(cr, Tint(k));
        cairo_fill(cr);
    }
    TextStyle small;
    small.face = Face::kGothic;
    small.size = 17;
    small.fill = pal::kInkSoft;
    small.align = Align::kLeft;
    DrawText(cr, Pick(c, {"← 강한 블록", "← strongest"}), 56, y + 46, small);
    // With right alignment the x passed to DrawText is the text's right edge, so the same style
    // serves the other end of the row.
    small.align = Align::kRight;
    DrawText(cr, Pick(c, {"약한 블록 →", "weakest →"}), 580, y + 46, small);
    Explain(c, 56, y + 78, 520, Pick(c, {"색과 숫자", "Colours"}),
            Pick(c, {"숫자가 가장 큰 블록이 보라색, 작을수록 파랑, 초록, 노랑, 빨강이 됩니다.",
                     "The block with the most points is purple; then blue, green, yellow and "
                     "red for the weakest."}));
    y += pitch + 34;
    // The two blocks overlap, since the first reaches x = 114 and the second starts at 82. The
    // full-strength one is drawn second to lie on top.
    DrawTintedBlock(cr, 1, 50, y, 64, Tint(4), 6, 0.3);
    DrawTintedBlock(cr, 1, 82, y + 20, 64, Tint(4), 6);
    Explain(c, x, y + 8, w, Pick(c, {"깜빡이는 블록", "Blinking block"}),
            Pick(c, {"한 턴은 단단하고, 다음 턴에는 공이 통과합니다.",
                     "Solid one turn; the next turn the balls pass through."}));
    y += pitch - 10;
    DrawTintedBlock(cr, 1, 54, y + 6, 48, Tint(6), 2);
    DrawTintedBlock(cr, 1, 104, y + 6, 48, Tint(6), 2);
    cairo_move_to(cr, 60, y + 72);
    cairo_line_to(cr, 146, y + 72);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, look::kViolet.bottom);
    cairo_stroke(cr);
    // The stroke above emptied the path, so the arrowhead starts a new one; width, cap, join and
    // colour carry over from the shaft.
    cairo_move_to(cr, 136, y + 63);
    cairo_line_to(cr, 148, y + 72);
    cairo_line_to(cr, 136, y + 81);
    cairo_stroke(cr);
    Explain(c, x, y + 8, w, Pick(c, {"움직이는 줄", "Sliding rows"}),
            Pick(c, {"어떤 스테이지에서는 턴마다 줄이 옆으로 한 칸씩 밀립니다.",
                     "In some stages the rows slide one cell sideways every turn."}));
}

void PageItems(Ctx& c) {
    Frame(c, 2, Pick(c, {"아이템", "Items"}));
    struct Item {
        // The number DrawItem takes to choose the picture. Nothing else ties it to the texts, so
        // both must be changed together.
        int kind;
        Words name, text;
    };
    const Item items[] = {
        {6,
         {"+1 볼", "+1 Ball"},
         {"다음 턴부터 공이 하나 늘어요.", "One more ball from the next turn."}},
        {7,
         {"세로 레이저", "Column laser"},
         {"같은 세로줄의 블록을 모두 공격!", "Hits every block in its column."}},
        {8,
         {"가로 레이저", "Row laser"},
         {"같은 가로줄의 블록을 모두 공격!", "Hits every block in its row."}},
        {9,
         {"십자 레이저", "Cross laser"},
         {"가로줄과 세로줄을 함께 공격!", "Hits its row and its column."}},
        {12,
         {"폭탄", "Bomb"},
         {"둘레 3×3칸의 블록을 공격!", "Hits the blocks in the 3×3 cells around it."}},
        {10,
         {"방패", "Shield"},
         {"공이 바닥에서 한 번 더 튀어 올라요.", "The ball bounces off the floor once."}},
        {11,
         {"방향 전환", "Deflector"},
         {"공을 위쪽 아무 방향으로 보내요.", "Sends the ball up in a random direction."}},
        {13, {"코인", "Coin"}, {"반짝이는 코인이 튀어나와요.", "A shiny coin pops out."}},
        {16,
         {"함정", "Trap"},
         {"닿은 공을 삼켜 버려요. 조심!", "Swallows the ball that touches it!"}},
        {14,
         {"빈 고리", "Ring"},
         {"공이 그냥 지나가요.", "Nothing happens; the balls fly through."}},
    };
    // Ten rows of 75 start at 118, and the last tile ends at 793 + 74 = 867, just above the
    // closing line centred on 889. An eleventh row would cover that line.
    double y = 118;
    for (const Item& it : items) {
        RoundRect(c.cr, 56, y + 2, 72, 72, 18);
        SetColor(c.cr, pal::kNight);
        cairo_fill(c.cr);
        // The 56 item is inset 8 on each side of its 72 tile.
        DrawItem(c.cr, c.w, c.h, it.kind, 64, y + 10, 56);
        Explain(c, 150, y + 6, 420, Pick(c, it.name), Pick(c, it.text));
        y += 75;
    }
    TextStyle t;
    t.face = Face::kGothic;
    t.size = 17;
    t.fill = pal::kInkSoft;
    DrawTextCentered(c.cr,
                     Pick(c, {"공은 아이템에 튕기지 않고, 지나가면서 효과를 냅니다.",
                              "Balls pass through items and set them off."}),
                     320, 889, t);
}

void PageBoosters(Ctx& c) {
    Frame(c, 3, Pick(c, {"도움 아이템과 코인", "Boosters and coins"}));
    cairo_t* cr = c.cr;
    struct Booster {
        const ButtonLook* look;
        Icon icon;
        Words name, text;
    };
    // The prices are plain text in both languages. The cards in PaintImageFrame print the same 100
    // and 200, so a new price has to be changed there too.
    const Booster boosters[] = {
        {&look::kSun,
         Icon::kLightning,
         {"번개 · 100 코인", "Lightning · 100 coins"},
         {"화면의 모든 블록 숫자를 40% 줄여요.", "Cuts the number of every block by 40%."}},
        {&look::kMint,
         Icon::kBalls,
         {"볼 추가 · 100 코인", "+Balls · 100 coins"},
         {"이번 턴에 공이 60% 늘어요. 스테이지마다 한 번은 광고를 보면 무료!",
          "60% more balls this turn. Once a stage it is free with a video."}},
        {&look::kCoral,
         Icon::kPower,
         {"파워볼 · 100 코인", "Power Ball · 100 coins"},
         {"이번 턴에는 한 번 맞힐 때마다 2씩 깎아요.", "Every hit takes two points this turn."}},
        {&look::kTeal,
         Icon::kRetry,
         {"이어하기 · 200 코인", "Continue · 200 coins"},
         {"게임 오버 때 아래 세 줄을 없애고 계속해요. 광고를 봐도 돼요.",
          "After a game over, clears the bottom three rows. A video works too."}},
    };
    double y = 128;
    for (const Booster& b : boosters) {
        Circle(cr, 100, y + 46, 44);
        // The gradient runs over the disc's own height, y + 46 plus and minus 44, so every disc
        // shows the full range from top to bottom colour.
        SetVGradient(cr, y + 2, y + 90, b.look->top, b.look->bottom);
        cairo_fill(cr);
        DrawIcon(cr, b.icon, 100, y + 46, 44, pal::kWhite);
        Explain(c, 166, y + 10, 410, Pick(c, b.name), Pick(c, b.text));
        y += 148;
    }
    // Four rows of 148 from 128 end at 720, so the coin box covers y = 726 to 902.
    y += 6;
    // Coins.
    RoundRect(cr, 56, y, 528, 176, 24);
    SetColor(cr, pal::kMist);
    cairo_fill(cr);
    DrawCoin(cr, 106, y + 56, 30);
    DrawCoin(cr, 132, y + 88, 24);
    Explain(c, 176, y + 22, 390, Pick(c, {"코인 모으기", "Earning coins"}),
            Pick(c, {"스테이지를 깨면 그 스테이지 번호만큼 코인을 받아요. 광고를 보면 5분마다 "
                     "10코인!",
                     "Clear stage N and earn N coins. Watch a video for 10 coins every five "
                     "minutes."}));
}

}  // namespace

// Paints one complete page. Any number other than 0, 1 or 2 gives the boosters page, which always
// highlights dot 3 whatever number came in.
void PaintHelpPage(Ctx& c, int page) {
    switch (page) {
        case 0:
            PageHowTo(c);
            break;
        case 1:
            PageBlocks(c);
            break;
        case 2:
            PageItems(c);
            break;
        default:
            PageBoosters(c);
            break;
    }
}

}  // namespace assets
