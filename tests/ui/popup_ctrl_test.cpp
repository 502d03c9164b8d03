// The popup stack: opening, stacking, the top popup's buttons, confirming by kind, closing,
// the body's layout and drawing.
#include <memory>
#include <string>
#include <vector>

#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "ui/popup_sheets.h"
#include "ui/ui_ctrl.h"
#include "ui/ui_env.h"

namespace {

using Message = testenv::MessageLog::Message;

// The screens' part of the protocol: popup buttons go back to the popup, and kind 1 is closed by
// the screen (the game screen does nothing for kinds 2 to 4).
void ActLikeAScreen(int type, int a, int, int) {
    // Excute takes the button's offset within the popup id range, not the control id. It leads to
    // a MESS_POPUP message, which comes back to this same handler and reaches the line below.
    if (type == MESS_CONTROL && a >= POPUP_BUTTON_FIRST && a <= POPUP_BUTTON_LAST)
        g_PopupCtrl->Excute(a - POPUP_BUTTON_FIRST);
    if (type == MESS_POPUP && a == POPUP_NOTICE) g_PopupCtrl->Destroy();
}

// Runs the popup stack with a real font and real sprite sheets. The message log stands in for the
// current screen, so a tap makes the full round trip: control event, Excute, MESS_POPUP.
class PopupTest : public testenv::UiEnv {
protected:
    void SetUp() override {
        UiEnv::SetUp();
        // The sheets have to be in the folder before LoadSprite can read them.
        testenv::WritePopupSheets(folder);
        ASSERT_EQ(g_Grp->LoadSprite(9, "popup"), 1);
        ASSERT_EQ(g_Grp->LoadSprite(1, "buttons"), 1);
        g_Font = new Font();
        g_PopupCtrl = new CPopupCtrl();
        log.onMessage = ActLikeAScreen;
    }
    void TearDown() override {
        // The popup control goes before the font it draws its texts with, and both go before the
        // base environment is taken down.
        delete g_PopupCtrl;
        delete g_Font;
        UiEnv::TearDown();
    }
    // The box is centred on (320, 569) and measures 480 x 200, so it covers x 80 to 560 and y 469
    // to 669. The positions in the drawing tests follow from that. `value` is the number that
    // returns in the popup's message.
    void Open(int kind, int value, int layout = 2, const char* body = "Body text") {
        g_PopupCtrl->Create(kind, "Title", body, "Caption", layout, 320, 569, 480, 200, 0, 0, 0, 24,
                            value);
    }
    // A tap on the one-button layout's button, then the frames until its event is done.
    void Tap(int x = 320, int y = 640) {
        // The button frame is 120 x 60 and starts 40 below the box centre, so it covers x 260 to
        // 380 and y 609 to 669. The default point (320, 640) lies well inside.
        g_PopupCtrl->touchIn(x, y);
        g_PopupCtrl->touchOut(x, y);
        // A button released before any frame has run fires on the next one, so four frames leave
        // room to spare.
        for (int f = 0; f < 4; ++f) g_PopupCtrl->Process();
    }
    std::vector<Message> PopupMessages() const {
        std::vector<Message> out;
        // The log also holds the buttons' own MESS_CONTROL events, which are left out here so that
        // tests can compare whole lists.
        for (const Message& m : log.messages)
            if (m.type == MESS_POPUP) out.push_back(m);
        return out;
    }
    // Popups keep their buttons in a control table of their own.
    CUICtrl& Buttons() { return *g_PopupCtrl->uiCtrl; }
};

TEST_F(PopupTest, PopupsStackAndOnlyTheTopOneAnswers) {
    Open(POPUP_NOTICE, 11);
    Open(POPUP_UPDATE, 22);
    EXPECT_EQ(g_PopupCtrl->popupCount, 2);
    EXPECT_EQ(g_PopupCtrl->GetCurPopupValue(), 22);
    EXPECT_EQ(g_PopupCtrl->touchIn(320, 640), 1);
    // The id follows the depth in the stack: 9000 for the first popup's button, 9001 for the
    // second's.
    EXPECT_EQ(Buttons().GetState(9001), UI_PRESSED);
    EXPECT_EQ(Buttons().GetState(9000), UI_IDLE);  // same place, lower popup
    EXPECT_EQ(g_PopupCtrl->touchIn(30, 30), 0);
    EXPECT_EQ(g_PopupCtrl->touchOut(320, 640), 1);
    for (int f = 0; f < 4; ++f) g_PopupCtrl->Process();
    // A single message with value 22 shows that the lower popup, whose button lies under the same
    // point, did not fire.
    EXPECT_EQ(PopupMessages(), (std::vector<Message>{{MESS_POPUP, POPUP_UPDATE, 22, 0}}));
}

TEST_F(PopupTest, KindOneIsClosedByTheScreenAndOthersStayOpen) {
    struct Case {
        int kind;
        int openAfter;
    } cases[] = {{POPUP_NOTICE, 0}, {POPUP_UPDATE, 1}, {POPUP_SIGNED_OUT, 1}, {POPUP_FATAL, 1}};
    for (const Case& c : cases) {
        // The check below compares the complete list, so messages of the previous case must be
        // gone.
        log.messages.clear();
        Open(c.kind, 5);
        Tap();
        EXPECT_EQ(PopupMessages(), (std::vector<Message>{{MESS_POPUP, c.kind, 5, 0}})) << c.kind;
        EXPECT_EQ(g_PopupCtrl->popupCount, c.openAfter) << c.kind;
        while (g_PopupCtrl->isPopCtrl()) g_PopupCtrl->Destroy();
        // With the stack empty again the next case's button gets id 9000 once more.
        EXPECT_EQ(Buttons().GetSlotIndex(9000), -1);
    }
}

// ActLikeAScreen closes nothing but POPUP_NOTICE, so a popup of kind -1 that disappears after the
// tap has closed itself.
TEST_F(PopupTest, NegativeKindsCloseThemselvesAndTheSecondButtonClosesAndSaysNo) {
    Open(-1, 3);
    Tap();
    EXPECT_EQ(PopupMessages(), (std::vector<Message>{{MESS_POPUP, -1, 3, 0}}));
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());

    log.messages.clear();
    Open(POPUP_NOTICE, 4, CPopupCtrl::LAYOUT_TWO_BUTTONS);
    EXPECT_NE(Buttons().GetSlotIndex(9000), -1);
    EXPECT_NE(Buttons().GetSlotIndex(9010), -1);
    // Frame 173 has its hot spot at x -10, which puts the button at x 330 to 450; 390 is its
    // middle. The other one covers x 190 to 310.
    Tap(390, 640);  // the right-hand button
    EXPECT_EQ(PopupMessages(),
              (std::vector<Message>{{MESS_POPUP, POPUP_NOTICE, 4, POPUP_ANSWER_NO}}));
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());
    EXPECT_EQ(Buttons().GetSlotIndex(9010), -1);
    EXPECT_EQ(Buttons().GetSlotIndex(9000), -1);
}

TEST_F(PopupTest, WidthMinusOneGives461By240) {
    // A width of -1 selects the fixed size, and the height passed with it, 999 here, is ignored.
    g_PopupCtrl->Create(1, "", "x", "", 2, 320, 569, -1, 999, 0, 0, 0, 24, 0);
    EXPECT_EQ(g_PopupCtrl->popups[0].width, 461);
    EXPECT_EQ(g_PopupCtrl->popups[0].height, 240);
}

TEST_F(PopupTest, TheBodyGoesIntoListIAtTheBoxWidthLess86) {
    Open(1, 0);
    // One long word without spaces, so the wrapping has to break inside it.
    const std::string body(120, 'w');
    Open(1, 0, 2, body.c_str());
    const int count = g_Font->listCount[1];
    ASSERT_EQ(count, 120);
    bool wrapped = false;
    for (int i = 0; i < count; ++i) {
        // The second popup uses list 1. Its text width is 480 - 86 = 394, and no glyph may start
        // beyond that.
        EXPECT_LE(g_Font->listPositions[1][i].x, 480 - 86);
        // Later lines have a negative y because positions count upwards from the first line.
        wrapped |= g_Font->listPositions[1][i].y < 0;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(g_Font->listGlyphs[1][0]->fontSize(), 24);
    EXPECT_EQ(g_Font->listCount[0], 9);  // "Body text" stays in list 0
}

TEST_F(PopupTest, AnEleventhIsDroppedAndLongTextsAreCut) {
    const std::string longTitle(300, 't');
    for (int i = 0; i < 11; ++i)
        g_PopupCtrl->Create(1, longTitle.c_str(), "b", longTitle.c_str(), 2, 320, 569, 480, 200, 0,
                            0, 0, 24, i);
    EXPECT_EQ(g_PopupCtrl->popupCount, CPopupCtrl::POPUP_MAX);
    // Values 0 to 9 fill the ten places; the popup with value 10 was dropped and left the top one
    // unchanged.
    EXPECT_EQ(g_PopupCtrl->GetCurPopupValue(), 9);
    EXPECT_EQ(std::string(g_PopupCtrl->popups[9].title), std::string(99, 't'));
    EXPECT_EQ(std::string(g_PopupCtrl->popups[9].caption), std::string(99, 't'));
}

// Destroy with a kind removes popups from the top for as long as they match. With kinds 1, 2, 4, 4
// on the stack, Destroy(2) stops at once and Destroy(4) takes two.
TEST_F(PopupTest, DestroyByKindClosesOnlyFromTheTop) {
    Open(1, 0);
    Open(2, 0);
    Open(4, 0);
    Open(4, 0);
    g_PopupCtrl->Destroy(2);  // below the top: stays
    EXPECT_EQ(g_PopupCtrl->popupCount, 4);
    g_PopupCtrl->Destroy(4);
    EXPECT_EQ(g_PopupCtrl->popupCount, 2);
    EXPECT_EQ(Buttons().GetSlotIndex(9002), -1);
    EXPECT_NE(Buttons().GetSlotIndex(9001), -1);
    g_PopupCtrl->Destroy();
    g_PopupCtrl->Destroy();
    g_PopupCtrl->Destroy();  // none open: nothing
    EXPECT_EQ(g_PopupCtrl->popupCount, 0);
    EXPECT_EQ(g_PopupCtrl->GetCurPopupValue(), 0);
    // With an empty stack there is no popup to answer for, so no message may go out.
    g_PopupCtrl->Excute(0);
    EXPECT_TRUE(PopupMessages().empty());
}

// The return value tells the frame loop who gets the touch. A 0 lets the screen finish a drag
// although a popup is open; a 1 keeps the touch with the pressed button.
TEST_F(PopupTest, MovesAndReleasesGoToTheScreenUnlessAButtonHoldsThem) {
    Open(1, 0);
    EXPECT_EQ(g_PopupCtrl->touchMove(10, 10), 0);
    EXPECT_EQ(g_PopupCtrl->touchOut(10, 10), 0);
    g_PopupCtrl->touchIn(320, 640);
    EXPECT_EQ(g_PopupCtrl->touchMove(330, 640), 1);
    EXPECT_EQ(g_PopupCtrl->touchOut(330, 640), 1);
}

TEST_F(PopupTest, DrawsTheDimmerTheBoardTheTextsAndTheButton) {
    Open(POPUP_NOTICE, 0);
    device.clearDraws();
    g_PopupCtrl->Draw();
    const auto& draws = device.draws();
    ASSERT_GE(draws.size(), 5u);
    EXPECT_EQ(draws[0].kind, pf::RecordedDraw::kPrimitive);
    const pf::Rect dim = draws[0].bounds();
    EXPECT_EQ(dim.w, 640);
    EXPECT_EQ(dim.h, 1138);
    EXPECT_EQ(draws[0].vertices[0].color.a, 180);
    const pf::Rect board = draws[1].bounds();  // the 480 x 200 board centred on (320, 569)
    EXPECT_FLOAT_EQ(board.x, 80);
    // Recorded bounds have y pointing up from the bottom of the 1138 high screen, so the box's
    // lower edge at 669 becomes 1138 - 669.
    EXPECT_FLOAT_EQ(board.y, 1138 - 669);
    EXPECT_FLOAT_EQ(board.w, 480);
    // Title at the top-left: left + 30, on the box's top edge (2 pixels lower).
    const pf::Rect title = draws[2].bounds();
    EXPECT_FLOAT_EQ(title.x, 110);
    EXPECT_FLOAT_EQ(title.y, 1138 - (469 - 2));
    // Body glyphs from (left + 30, top + 80), then the centred caption, then the button.
    const pf::Rect body = draws[3].bounds();
    EXPECT_FLOAT_EQ(body.x, 110);
    EXPECT_FLOAT_EQ(body.y, 1140 - 549);
    const size_t glyphs = static_cast<size_t>(g_Font->listCount[0]);
    // Dimmer, board and title come first, then one draw per body glyph, then caption and button: 3
    // + 9 + 2 = 14 for "Body text", whose space counts too.
    ASSERT_EQ(draws.size(), 3 + glyphs + 2);
    const pf::Rect caption = draws[3 + glyphs].bounds();
    EXPECT_NEAR(caption.x + caption.w / 2, 320, 1);
    EXPECT_FLOAT_EQ(caption.y, 1138 - (629 - 2));
    const pf::Rect button = draws.back().bounds();
    EXPECT_FLOAT_EQ(button.x, 260);
    EXPECT_FLOAT_EQ(button.y, 1138 - 669);
    EXPECT_EQ(g_Font->fontSize, 16);  // left for the buttons' numbers
}

// The caption takes the body's left edge, 80 + 30 = 110, and starts 110 below the box top, at 469
// + 110 = 579.
TEST_F(PopupTest, KindThreeShowsItsCaptionAsTheBody) {
    g_PopupCtrl->Create(POPUP_SIGNED_OUT, "", "ignored body", "Signed out", 2, 320, 569, 480, 200,
                        0, 0, 0, 24, 0);
    device.clearDraws();
    g_PopupCtrl->Draw();
    const auto& draws = device.draws();
    ASSERT_EQ(draws.size(), 4u);  // dimmer, board, caption, button: no title, body or line
    const pf::Rect caption = draws[2].bounds();
    EXPECT_FLOAT_EQ(caption.x, 110);
    EXPECT_FLOAT_EQ(caption.y, 1138 - (579 - 2));
    EXPECT_EQ(g_Font->systemLabel->string(), "Signed out");
    EXPECT_EQ(g_Font->systemLabel->fontSize(), 24);
    const pf::Color3B black = g_Font->systemLabel->color();
    EXPECT_EQ(black.r + black.g + black.b, 0);
}

TEST_F(PopupTest, NothingIsDrawnWithNoPopupOpen) {
    device.clearDraws();
    g_PopupCtrl->Draw();
    g_PopupCtrl->Process();
    EXPECT_TRUE(device.draws().empty());
}

}  // namespace
