// The stage selection: where it opens, what its cells show, which taps start a stage (cleared
// and current ones, inside their cells, without a drag) and which do not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "title/title_env.h"

namespace {

using namespace screentest;

class StageSelectTest : public TitleEnv {
protected:
    void Open(int curPlaySlot) {
        g_CurPlaySlot = curPlaySlot;
        g_SelectStage = 0;
        NextState = -1;
        if (!Title().stageSelectOpen) g_Proc->SendMess(MESS_CONTROL, CTitle::ID_PLAY, 2, 0);
    }
    float Scroll() { return Controls().GetSlingPos(CTitle::ID_SELECT_SLING, 1); }
    // The middle of stage index i's cell at the current scroll.
    Spot Cell(int i) {
        const int p = static_cast<int>(Scroll());
        return {121 * (i % 5) + 81, p + 143 + 151 * (i / 5) + 72};
    }
    // A touch down at `from` and up at `to`, as the frame loop hands them over.
    void Press(Spot from, Spot to) {
        Down(from.x, from.y);
        Up(to.x, to.y);
    }
    bool Started(int stage) const { return NextState == PROC_GAME && g_SelectStage == stage; }
    bool NothingStarted() const { return NextState == -1 && g_SelectStage == 0; }
};

TEST_F(StageSelectTest, WithNothingClearedOnlyStageOneStarts) {
    StartTitle("en");
    Open(0);
    EXPECT_EQ(Scroll(), 0);
    RunFrame();
    // Stage 1 current, the rest of the first screen locked.
    const std::vector<Blit> current = BlitsOf(9, 104);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0], (Blit{9, 104, 320, 569}));
    EXPECT_TRUE(BlitsOf(9, 103).empty());
    EXPECT_EQ(BlitsOf(9, 105).size(), 39u);  // rows 0 to 7 lie above y 1708
    EXPECT_EQ(Digits(116, 223), "001");
    EXPECT_EQ(Digits(126, 201, 100, 220), "002");

    Press(Cell(1), Cell(1));
    EXPECT_TRUE(NothingStarted());
    Press(Cell(5), Cell(5));
    EXPECT_TRUE(NothingStarted());
    Press(Cell(0), Cell(0));
    EXPECT_TRUE(Started(1));
}

TEST_F(StageSelectTest, At37TheGridOpensScrolledTo980AndStagesOneTo38Start) {
    StartTitle("en");
    Open(37);
    EXPECT_EQ(Scroll(), -980);
    EXPECT_LT(Cell(0).y, 133);  // stage 1 lies above the panel at this scroll
    // Rows 7 and 8 are on the panel as it opens; the first rows once scrolled back to 0.
    struct Case {
        int index;
        int scroll;
    } cases[] = {{35, -980}, {37, -980}, {38, -980}, {39, -980}, {44, -980},
                 {0, 0},     {4, 0},     {21, 0},    {34, -140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        g_SelectStage = 0;
        NextState = -1;
        Controls().SetSlingPos(CTitle::ID_SELECT_SLING, 1, c.scroll);
        const Spot s = Cell(c.index);
        Press(s, s);
        EXPECT_TRUE(c.index <= 37 ? Started(c.index + 1) : NothingStarted());
    }
}

TEST_F(StageSelectTest, CellBordersAndDragsOfFivePixelsStartNothing) {
    StartTitle("en");
    Open(37);
    const int p = static_cast<int>(Scroll());
    const int top = p + 143 + 151 * 7;  // row 7: indices 35 to 39
    const int left = 121 * 1 + 22;      // column 1: index 36
    struct Case {
        Spot down, up;
        int stage;  // 0: none
    } cases[] = {
        {{left, top + 70}, {left, top + 70}, 0},              // left border
        {{left + 118, top + 70}, {left + 118, top + 70}, 0},  // right border
        {{left + 60, top}, {left + 60, top}, 0},              // top border
        {{left + 60, top + 144}, {left + 60, top + 144}, 0},  // bottom border
        {{left + 1, top + 1}, {left + 1, top + 1}, 37},
        {{left + 117, top + 143}, {left + 117, top + 143}, 37},
        {{left + 60, top + 70}, {left + 65, top + 70}, 0},  // drags of 5
        {{left + 60, top + 70}, {left + 55, top + 70}, 0},
        {{left + 60, top + 70}, {left + 60, top + 75}, 0},
        {{left + 60, top + 70}, {left + 60, top + 65}, 0},
        {{left + 60, top + 70}, {left + 64, top + 74}, 37},  // 4 is still a tap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.down.x) + "," + std::to_string(c.down.y) + " -> " +
                     std::to_string(c.up.x) + "," + std::to_string(c.up.y));
        g_SelectStage = 0;
        NextState = -1;
        Controls().SetSlingPos(CTitle::ID_SELECT_SLING, 1, p);
        Press(c.down, c.up);
        EXPECT_TRUE(c.stage ? Started(c.stage) : NothingStarted());
    }
}

TEST_F(StageSelectTest, ADragScrollsTheGridAndTapsFollowIt) {
    StartTitle("en");
    Open(20);
    EXPECT_EQ(Scroll(), -560);
    Down(320, 300);
    for (int y = 300; y <= 600; y += 30) Move(320, y);
    pf::AdvanceVirtualMilliseconds(3);  // lifted after a pause: no fling
    Up(320, 600);
    EXPECT_TRUE(NothingStarted());
    EXPECT_EQ(Scroll(), -260);
    // Without a fling the grid rests there; the cell under a tap is the scrolled one.
    pf::AdvanceVirtualMilliseconds(100);
    RunFrames(3);
    EXPECT_EQ(Scroll(), -260);
    const Spot s = Cell(20);
    Press(s, s);
    EXPECT_TRUE(Started(21));
}

TEST_F(StageSelectTest, AWheelNotchScrollsTheGridOneRowAndTapsFollowIt) {
    StartTitle("en");
    Open(37);
    ASSERT_EQ(Scroll(), -980);
    RunFrame();
    ASSERT_EQ(BlitsOf(9, 104).size(), 1u);
    const int before = BlitsOf(9, 104)[0].y;
    // Turned towards the player: the next row comes up.
    frame->onMouseWheel(-1);
    RunFrame();
    EXPECT_EQ(Scroll(), -980 - 151);
    ASSERT_EQ(BlitsOf(9, 104).size(), 1u);
    EXPECT_EQ(BlitsOf(9, 104)[0].y, before - 151);
    const Spot stage = Cell(37);
    Press(stage, stage);
    EXPECT_TRUE(Started(38));
    NextState = -1;
    g_SelectStage = 0;
    // Away from the player it goes back, and no further than the first row.
    frame->onMouseWheel(1);
    EXPECT_EQ(Scroll(), -980);
    frame->onMouseWheel(9);
    EXPECT_EQ(Scroll(), 0);
    // A popup takes the wheel as it takes touches.
    g_PopupCtrl->Create(POPUP_NOTICE, "", "", "", CPopupCtrl::LAYOUT_ONE_BUTTON, 320, 569, 480, 200,
                        255, 255, 255, 24, 0);
    frame->onMouseWheel(-1);
    EXPECT_EQ(Scroll(), 0);
    g_PopupCtrl->Destroy();
    // Closed, the selection keeps its place whatever the wheel does.
    g_Proc->SendMess(MESS_CONTROL, CTitle::ID_SELECT_CLOSE, 2, 0);
    frame->onMouseWheel(-3);
    EXPECT_FALSE(Title().stageSelectOpen);
    EXPECT_EQ(Controls().GetSlotIndex(CTitle::ID_SELECT_SLING), -1);
}

TEST_F(StageSelectTest, TouchesOutsideThePanelStartNothing) {
    StartTitle("en");
    Open(37);
    Controls().SetSlingPos(CTitle::ID_SELECT_SLING, 1, 0);
    // Stage 1's cell reaches from x 22; the panel's tap area starts at x 9 and y 133.
    for (Spot s : {Spot{8, 200}, Spot{632, 200}, Spot{81, 132}, Spot{81, 1040}}) {
        Press(s, s);
        EXPECT_TRUE(NothingStarted()) << s.x << "," << s.y;
    }
}

// The server's reply may set any slot: the opening scroll stays inside the grid, and no slot
// beyond it makes its arithmetic overflow.
TEST_F(StageSelectTest, ASlotOutsideTheGridOpensAtItsNearestEnd) {
    StartTitle("en");
    for (const int slot : {INT32_MAX, 2050726941, 301, -1, INT32_MIN}) {
        Open(slot);
        EXPECT_EQ(Scroll(), slot > 0 ? -8167 : 0) << slot;
        g_Proc->SendMess(MESS_CONTROL, CTitle::ID_SELECT_CLOSE, 2, 0);
    }
}

TEST_F(StageSelectTest, WithEveryStageClearedNoTapReachesAStageBeyond300) {
    StartTitle("en");
    Open(300);
    EXPECT_EQ(Scroll(), -8167);  // the opening's own limit, 2 past the sling's range
    RunFrames(2);
    EXPECT_EQ(Scroll(), -8165);
    RunFrame();
    EXPECT_TRUE(BlitsOf(9, 104).empty());  // nothing current: all cleared
    EXPECT_FALSE(BlitsOf(9, 103).empty());
    // Stage 300 itself starts; below it, where a 301st cell would lie, nothing.
    Press(Cell(299), Cell(299));
    EXPECT_TRUE(Started(300));
    g_SelectStage = 0;
    NextState = -1;
    const int p = static_cast<int>(Scroll());
    const Spot below{81, p + 143 + 151 * 60 + 1};
    ASSERT_LE(below.y, 1039);
    Press(below, below);
    EXPECT_TRUE(NothingStarted());
}

TEST_F(StageSelectTest, TheSelectionIsDrawnAloneAndClipped) {
    StartTitle("en");
    Open(2);
    RunFrame();
    const std::vector<std::pair<int, int>> pictures = Pictures();
    ASSERT_GE(pictures.size(), 3u);
    EXPECT_EQ(pictures[0], (std::pair<int, int>{16, 0}));
    EXPECT_EQ(pictures[1], (std::pair<int, int>{17, 14}));
    EXPECT_EQ(pictures.back(), (std::pair<int, int>{9, 136}));
    EXPECT_FALSE(Drew(14, 0));
    EXPECT_FALSE(Drew(15, 0));
    // Cleared, current and locked cells with their labels and numbers.
    EXPECT_EQ(BlitsOf(9, 103).size(), 2u);
    EXPECT_EQ(BlitsOf(17, 11).size(), 2u);
    EXPECT_EQ(BlitsOf(9, 104)[0], (Blit{9, 104, 320 + 2 * 121, 569}));
    EXPECT_EQ(BlitsOf(17, 12)[0], (Blit{17, 12, 320 + 2 * 121, 569}));
    EXPECT_EQ(Digits(106, 201, 0, 140), "001");
    EXPECT_EQ(Digits(116, 223), "003");
    bool clipped = false;
    for (const pf::RecordedDraw& d : device.draws()) {
        if (!d.scissorOn) continue;
        clipped = true;
        EXPECT_FLOAT_EQ(d.scissor.x, 8);
        EXPECT_FLOAT_EQ(d.scissor.w, 624);
        EXPECT_FLOAT_EQ(d.scissor.h, 908);
    }
    EXPECT_TRUE(clipped);
    EXPECT_FALSE(device.draws().back().scissorOn);
}

TEST_F(StageSelectTest, TheCloseButtonEndsTheSelectionAndTheNextOpeningScrollsAgain) {
    StartTitle("en");
    Open(37);
    Controls().SetSlingPos(CTitle::ID_SELECT_SLING, 1, -100);
    Tap(kSelectClose.x, kSelectClose.y);
    EXPECT_FALSE(Title().stageSelectOpen);
    EXPECT_EQ(Controls().GetSlotIndex(CTitle::ID_SELECT_SLING), -1);
    EXPECT_EQ(Controls().GetSlotIndex(CTitle::ID_SELECT_CLOSE), -1);
    EXPECT_TRUE(NothingStarted());
    RunFrame();
    EXPECT_TRUE(Drew(14, 0));
    Open(12);
    EXPECT_EQ(Scroll(), -280);
}

}  // namespace
