// Sheet 17, "txt_k" and "txt_e": the words of the game in Korean and English, each frame laid
// over its button or panel.
#include "art.h"

namespace assets {

namespace {

struct Words {
    const char* ko;
    const char* en;
};

// The Words passed in is often a temporary built from braces at the call. The returned pointer
// outlives it because it points at a string literal, so don't fill Words from a std::string.
const char* Pick(const Ctx& c, const Words& w) {
    return c.korean() ? w.ko : w.en;
}

// Text fitted into a box and centred on it.
void Fit(Ctx& c, const std::string& text, double x, double y, double w, double h, TextStyle t) {
    // The style is a copy, so replacing its size leaves the caller's style as it was. The size
    // given by the caller goes in with the style, and the fitted one is used for drawing.
    t.size = FitTextSize(c.cr, text, t, w, h);
    DrawTextCentered(c.cr, text, x + w / 2, y + h / 2, t);
}

// Common look for button captions. Title builds on it, so a change to the fill or the shadow
// colour here also reaches the headings.
TextStyle WhiteOnButton(double size) {
    TextStyle t;
    t.size = size;
    t.fill = pal::kWhite;
    t.shadowDy = 2;
    t.shadowColor = Color{0.05, 0.05, 0.2, 0.35};
    return t;
}

TextStyle Title(double size) {
    TextStyle t = WhiteOnButton(size);
    // Headings differ from button captions in this deeper shadow alone; their larger size comes
    // from the caller.
    t.shadowDy = 3;
    return t;
}

// The word before the stage number: right-aligned to x 305, centred on y.
void StageWord(Ctx& c, int y) {
    TextStyle t;
    t.size = 30;
    t.fill = pal::kInkSoft;
    const std::string word = c.korean() ? "스테이지" : "STAGE";
    // The drawing call wants a centre, so the word is measured first and half its width taken off.
    // A word 100 wide is centred at 252; a wider one grows to the left while its right edge stays
    // put beside the number. The size is fixed here, not fitted.
    const TextBox box = MeasureText(c.cr, word, t);
    DrawTextCentered(c.cr, word, 302 - box.w / 2, y, t);
}

}  // namespace

// Paints the caption for one frame index. Boxes are offsets from the frame's screen rectangle,
// except in cases 5, 8, 10 and 15, which use fixed screen coordinates and must be changed by hand
// if those panels move. An index without a case leaves its picture as it is.
void PaintTextFrame(Ctx& c, const FrameInfo& f) {
    const Rect r = c.screen;
    switch (f.index) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // Indexed directly by the frame index, so the rows must stay in the order of cases 0
            // to 3.
            static const Words w[] = {{"번개", "Lightning"},
                                      {"볼 추가", "+Balls"},
                                      {"파워볼", "Power"},
                                      {"가속", "Speed"}};
            // Frame 3 has its caption lower: its box runs from 30 to 74 with the middle at 52,
            // while the others run from 16 to 56 with the middle at 36.
            Fit(c, Pick(c, w[f.index]), r.x + 88, r.y + (f.index == 3 ? 30 : 16), 86,
                f.index == 3 ? 44 : 40, WhiteOnButton(26));
            break;
        }
        case 4:
            Fit(c, Pick(c, {"스테이지 클리어!", "STAGE CLEAR!"}), r.x, r.y, r.w, r.h, Title(52));
            break;
        case 5:
        // Both frames have the stage number at the same height, so they share one word position;
        // case 8 differs only in its y.
        case 10:
            StageWord(c, 497);
            break;
        case 8:
            StageWord(c, 358);
            break;
        case 6:
            // The inset of 14 on the left is matched by taking 28 off the width, which keeps the
            // caption centred on the button.
            Fit(c, Pick(c, {"이어하기", "Continue"}), r.x + 14, r.y + 14, r.w - 28, 44,
                WhiteOnButton(30));
            break;
        case 26:
            Fit(c, Pick(c, {"공유", "Share"}), r.x + 8, r.y + 58, r.w - 16, 28, WhiteOnButton(22));
            break;
        case 27:
            Fit(c, Pick(c, {"힌트", "Hint"}), r.x + 8, r.y + 52, r.w - 16, 26, WhiteOnButton(22));
            break;
        case 21:
            // Same box and starting size as case 6, so the longer wording depends on the fitting
            // in Fit.
            Fit(c, Pick(c, {"무료 이어하기", "Free Continue"}), r.x + 14, r.y + 14, r.w - 28, 44,
                WhiteOnButton(30));
            break;
        case 7:
            Fit(c, Pick(c, {"게임 오버", "GAME OVER"}), r.x, r.y, r.w, r.h, Title(56));
            break;
        case 9:
            Fit(c, Pick(c, {"일시 정지", "PAUSED"}), r.x, r.y, r.w, r.h, Title(52));
            break;
        case 11: {
            // Cases 11 to 13 share a column 96 wide, centred at r.x + 56. Only the height, size
            // and colour tell the three states apart.
            TextStyle t;
            t.size = 17;
            t.fill = Hex(0x14A88C);
            Fit(c, Pick(c, {"클리어", "CLEAR"}), r.x + 8, r.y + 110, 96, 22, t);
            break;
        }
        case 12: {
            TextStyle t = WhiteOnButton(22);
            Fit(c, Pick(c, {"도전!", "PLAY"}), r.x + 8, r.y + 12, 96, 30, t);
            break;
        }
        case 13: {
            TextStyle t;
            t.size = 16;
            t.fill = Hex(0x8A93AD);
            Fit(c, Pick(c, {"잠김", "LOCKED"}), r.x + 8, r.y + 112, 96, 22, t);
            break;
        }
        case 14: {
            TextStyle t = Title(40);
            Fit(c, Pick(c, {"스테이지 선택", "SELECT STAGE"}), r.x, r.y, r.w, r.h, t);
            break;
        }
        case 15: {
            // This box runs from x 160 to 480, so the heading is centred at (320, 234).
            Fit(c, Pick(c, {"코인", "COINS"}), 160, 196, 320, 76, Title(44));
            TextStyle label;
            label.size = 24;
            label.fill = pal::kInk;
            label.align = Align::kLeft;
            const std::string mine = Pick(c, {"보유 코인", "Your coins"});
            // Fit can't be used for this label because it centres the text. The size is therefore
            // fitted here, and it must be set before the measuring below, which depends on it.
            label.size = FitTextSize(c.cr, mine, label, 270, 40);
            const TextBox box = MeasureText(c.cr, mine, label);
            // box.y is how far the ink starts below the drawing position, so taking it off along
            // with half the height centres the ink on y 316. With box.y 6 and height 20 the text
            // is drawn at 300 and its ink covers 306 to 326.
            DrawText(c.cr, mine, 288, 316 - box.h / 2 - box.y, label);
            TextStyle body;
            body.face = Face::kGothic;
            body.size = 22;
            body.fill = pal::kInkSoft;
            // Lines wrap at 460 in addition to the breaks written in the text.
            body.wrapWidth = 460;
            body.lineSpacing = 1.25;
            // The 10 coins and 5 minutes are painted into the picture, so a change to either
            // number needs both languages edited and the sheet built again.
            const std::string text =
                Pick(c, {"광고를 끝까지 보면 코인 10개를 드려요.\n5분마다 다시 받을 수 있어요.",
                         "Watch a video to the end for 10 free coins.\nYou can do it again every "
                         "5 minutes."});
            DrawText(c.cr, text, 320, 560, body);
            break;
        }
        case 16: {
            TextStyle t;
            t.size = 20;
            t.fill = pal::kInkSoft;
            Fit(c, Pick(c, {"로그아웃", "Sign out"}), r.x + 14, r.y + 55, r.w - 28, 26, t);
            break;
        }
        case 19:
            // The caption keeps to a fixed 250 starting 116 in from the left, so it isn't centred
            // on the whole button.
            Fit(c, Pick(c, {"무료 코인 받기", "Free Coins"}), r.x + 116, r.y + 16, 250, 42,
                WhiteOnButton(30));
            break;
        case 20: {
            TextStyle t;
            t.size = 34;
            t.fill = pal::kInk;
            // The question takes 20 to 84 and the note below it 92 to 132, which leaves 8 between
            // the boxes.
            Fit(c, Pick(c, {"게임을 종료할까요?", "Quit the game?"}), r.x, r.y + 20, r.w, 64, t);
            TextStyle s;
            s.face = Face::kGothic;
            s.size = 21;
            s.fill = pal::kInkSoft;
            Fit(c, Pick(c, {"진행 상황은 저장됩니다.", "Your progress is saved."}), r.x, r.y + 92,
                r.w, 40, s);
            break;
        }
        case 22:
        case 23: {
            TextStyle t = WhiteOnButton(17);
            // The two frames share their wording and style; frame 22 has the caption 4 lower.
            Fit(c, Pick(c, {"되돌리기", "Undo"}), r.x + 8, r.y + (f.index == 22 ? 50 : 46),
                r.w - 16, 20, t);
            break;
        }
        case 24:
            Fit(c, Pick(c, {"이어하기", "Continue"}), r.x + 14, r.y + 22, r.w - 28, 40,
                WhiteOnButton(28));
            break;
        case 25:
            // Box and size equal those of case 24, so the two captions line up when their buttons
            // do.
            Fit(c, Pick(c, {"포기하기", "Give up"}), r.x + 14, r.y + 22, r.w - 28, 40,
                WhiteOnButton(28));
            break;
        default:
            break;
    }
}

}  // namespace assets
