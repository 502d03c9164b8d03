// The control table: records and their re-use, absent ids, button timing by attr, cancelling,
// overlapping buttons, handlers that remove their panel, frozen controls, message boxes and the
// three touch families.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "sound/sound.h"
#include "support/counting_audio.h"
#include "ui/ui_ctrl.h"
#include "ui/ui_env.h"

namespace {

constexpr int kSheet = 3;
// Frame 0: 100 x 50 with its hot spot in the middle; a button at (200, 300) covers
// x 150..250 and y 275..325 (the edges themselves are outside).
const std::vector<testenv::SheetFrame> kFrames = {
    {0, 0, 100, 50, 50, 25}, {0, 0, 20, 20, 0, 0}, {0, 0, 30, 30, 15, 15}};

using testenv::CountingAudio;

// Drives a bare control table through touches and Process calls. Touches change a control's state;
// its event goes out from a later Process and lands in the log.
class UiCtrlTest : public testenv::UiEnv {
protected:
    void SetUp() override {
        UiEnv::SetUp();
        // A button's hit rectangle comes from its picture, so the sheet must be loaded before a
        // test touches anything.
        LoadSheet(kSheet, "buttons", kFrames, 128, 128);
        ui = std::make_unique<CUICtrl>();
    }
    // The two -1 values give no size of its own; the button is as large as frame 0.
    void AddButton(int id, int x = 200, int y = 300) {
        ui->Create(UI_BUTTON, id, x, y, -1, -1);
        ui->SetImage(id, kSheet, 0);
    }
    // Runs frames and returns the frame numbers (from 1) on which `id` fired.
    std::vector<int> FramesFiring(int id, int frames, int first = 1) {
        // A frame counts as firing when its Process call added the button's event to the log.
        // `first` lets a second call carry on the numbering: after 3 held frames it starts at 4.
        // Two events in one frame would list that frame twice.
        std::vector<int> out;
        for (int f = first; f < first + frames; ++f) {
            const size_t before = log.messages.size();
            ui->Process();
            for (size_t i = before; i < log.messages.size(); ++i)
                if (log.messages[i] == testenv::MessageLog::Message{MESS_CONTROL, id, 2, 0})
                    out.push_back(f);
        }
        return out;
    }
    std::unique_ptr<CUICtrl> ui;
};

TEST_F(UiCtrlTest, AFreshTableIsAllFreeAndAbsentIdsGiveTheirValues) {
    for (const UIControl& c : ui->controls) {
        EXPECT_EQ(c.type, -1);
        EXPECT_EQ(c.id, -1);
        EXPECT_EQ(c.numberOn, -1);
        EXPECT_EQ(c.multiTouch, -1);
    }
    EXPECT_EQ(ui->movePath.id, -1);
    for (const UISling& s : ui->slings) EXPECT_EQ(s.id, -1);

    int sheet = 0, frame = 0;
    ui->GetImage(7, &sheet, &frame);
    EXPECT_EQ(sheet, -1);
    EXPECT_EQ(frame, -1);
    ui->GetSecondImage(7, &sheet, &frame);
    EXPECT_EQ(sheet, -1);
    EXPECT_EQ(frame, -1);
    EXPECT_EQ(ui->GetShow(7), -1);
    EXPECT_EQ(ui->GetEnable(7), -1);
    EXPECT_EQ(ui->GetState(7), -1);
    EXPECT_EQ(ui->GetSlotIndex(7), -1);
    EXPECT_EQ(ui->GetMoveState(7), -1);
    EXPECT_EQ(ui->GetPos(7).x, -100);
    EXPECT_EQ(ui->GetPos(7).y, -100);
    EXPECT_EQ(ui->GetMovePoint(7).x, -1000);
    // An absent control reports the neutral scale, not a negative mark like the other getters.
    EXPECT_EQ(ui->GetSize(7), 1.0f);
    EXPECT_EQ(ui->isAreaIn(7, 200, 300), 0);
    EXPECT_EQ(ui->GetSlingPos(7, 1), -1000.0f);

    // Setters on an absent id leave every byte as it was, free records included (-1 is the
    // free mark, not an id).
    std::vector<unsigned char> before(sizeof(CUICtrl));
    // Comparing raw bytes catches a write to any field of the table, including records and fields
    // that have no getter.
    memcpy(before.data(), ui.get(), before.size());
    // Free records carry id -1, so a lookup that compared ids alone would find one of them for -1
    // and change it.
    for (int id : {7, -1}) {
        ui->SetImage(id, 1, 2);
        ui->SetPos(id, 1, 2, 3, 4);
        ui->SetShow(id, 0);
        ui->SetEnable(id, 0);
        ui->SetNumber(id, 1, 2, 3, 4, 5);
        ui->SetSlingPos(id, 1, 40);
        ui->Destroy(id);
        EXPECT_EQ(ui->TouchIn(id, 200, 300), 0);
    }
    EXPECT_EQ(memcmp(before.data(), ui.get(), before.size()), 0);
}

TEST_F(UiCtrlTest, CreateDefaultsAndAnExistingIdIsLeftAlone) {
    AddButton(5);
    const UIControl& c = ui->controls[ui->GetSlotIndex(5)];
    EXPECT_EQ(c.attr, 2);
    EXPECT_EQ(c.show, 1);
    EXPECT_EQ(c.enable, 1);
    EXPECT_EQ(c.scale, 1.0f);
    for (int v : c.clickArea) EXPECT_EQ(v, -1);

    // A state other than the initial one, so that a second Create which reset the record would
    // show.
    ui->SetState(5, 2);
    ui->Create(UI_BUTTON, 5, 10, 10, -1, -1);
    EXPECT_EQ(ui->GetPos(5).x, 200);
    EXPECT_EQ(ui->GetState(5), 2);
    EXPECT_EQ(ui->GetSlotIndex(5), 0);
    AddButton(6);
    // New controls take the lowest free record, which the tests below that index `controls[0]`
    // rely on.
    EXPECT_EQ(ui->GetSlotIndex(6), 1);
}

// Destroy leaves the first image and multiTouch in the record, and Create does not clear them when
// it takes the record again. Second image, third image and number are reset. Code that re-uses
// records has to set the first two itself.
TEST_F(UiCtrlTest, ARecreatedButtonKeepsItsFirstImageOnly) {
    AddButton(5);
    ui->SetSecondImage(5, kSheet, 1);
    ui->SetThirdImage(5, kSheet, 2);
    ui->SetNumber(5, 4, 77, 1, 2, 0);
    ui->SetMulty(5, 0);
    ui->Destroy(5);
    EXPECT_EQ(ui->GetSlotIndex(5), -1);

    ui->Create(UI_BUTTON, 5, 200, 300, -1, -1);
    int sheet, frame;
    ui->GetImage(5, &sheet, &frame);
    EXPECT_EQ(sheet, kSheet);
    EXPECT_EQ(frame, 0);
    ui->GetSecondImage(5, &sheet, &frame);
    EXPECT_EQ(sheet, -1);
    const UIControl& c = ui->controls[ui->GetSlotIndex(5)];
    EXPECT_EQ(c.thirdSheet, -1);
    EXPECT_EQ(c.numberOn, 0);
    EXPECT_EQ(c.multiTouch, 0);  // not Create's to reset
}

TEST_F(UiCtrlTest, NumberValueMinus712HidesTheNumberAndKeepsItsFields) {
    AddButton(5);
    // -712 is a marker and not a number to show: it turns numberOn off, while sheet, value and
    // offsets are stored as usual. Number and third image share the same fields.
    ui->SetNumber(5, 4, -712, 6, 7, 1);
    const UIControl& c = ui->controls[ui->GetSlotIndex(5)];
    EXPECT_EQ(c.numberOn, 0);
    EXPECT_EQ(c.thirdSheet, 4);
    EXPECT_EQ(c.thirdNormal, -712);
    EXPECT_EQ(c.numberX, 6);
    EXPECT_EQ(c.numberY, 7);
    ui->SetNumber(5, -1, 3, 0, 0, 0);
    EXPECT_EQ(c.thirdSheet, -1);
}

TEST_F(UiCtrlTest, ImageRectangleIsStrict) {
    AddButton(5);
    // This moves the hit rectangle 10 to the right without widening it: x 150..250 becomes
    // 160..260. Points on an edge are outside, hence 161 and 259 hit while 160 and 260 miss.
    ui->SetMergy(5, 10, 0);
    struct Case {
        int x, y, in;
    } cases[] = {{161, 276, 1}, {160, 300, 0}, {259, 324, 1}, {260, 300, 0},
                 {200, 275, 0}, {200, 325, 0}, {200, 300, 1}};
    for (const Case& c : cases) EXPECT_EQ(ui->isAreaIn(5, c.x, c.y), c.in) << c.x << "," << c.y;
}

// The attr decides which moments fire: 1 the press, 2 the release, 3 both. For attr 2 held for 3
// frames, the release comes before frame 4, the button grows back on frames 4 and 5, and the event
// goes out on frame 6.
TEST_F(UiCtrlTest, EventTimingByAttr) {
    struct Case {
        int attr;
        int holdFrames;  // Process calls between the press and the release
        std::vector<int> firing;
        int touchOutResult;
    } cases[] = {
        {2, 3, {6}, 1},      // back at full size on the third frame after the release
        {2, 0, {1}, 1},      // released before any frame: fires on the next one
        {1, 10, {1}, 1},     // on the press only
        {3, 10, {1, 6}, 0},  // on the press and after the automatic release on frame 3
    };
    for (const Case& c : cases) {
        // A new table for each case, so no scale or state is carried over.
        ui = std::make_unique<CUICtrl>();
        log.messages.clear();
        AddButton(5);
        ui->SetAttr(5, c.attr);
        ASSERT_EQ(ui->TouchIn(200, 300), 1);
        std::vector<int> firing = FramesFiring(5, c.holdFrames);
        // An attr 3 button has let go by itself before the finger lifts, so its TouchOut finds
        // nothing pressed and returns 0.
        EXPECT_EQ(ui->TouchOut(200, 300), c.touchOutResult) << "attr " << c.attr;
        const std::vector<int> after = FramesFiring(5, 12, c.holdFrames + 1);
        firing.insert(firing.end(), after.begin(), after.end());
        EXPECT_EQ(firing, c.firing) << "attr " << c.attr << " hold " << c.holdFrames;
        EXPECT_EQ(ui->GetState(5), UI_IDLE);
        EXPECT_EQ(ui->GetSize(5), 1.0f);
    }
}

// The scale changes by 0.04 a frame and stops at 0.92 on the way down and at 1 on the way up.
TEST_F(UiCtrlTest, ThePressShrinksTo092AndGrowsBack) {
    AddButton(5);
    ui->TouchIn(200, 300);
    std::vector<float> scales;
    for (int f = 0; f < 3; ++f) {
        ui->Process();
        scales.push_back(ui->GetSize(5));
    }
    ui->TouchOut(200, 300);
    for (int f = 0; f < 3; ++f) {
        ui->Process();
        scales.push_back(ui->GetSize(5));
    }
    // The comparison is exact, so the small value is written as the subtraction the button
    // performs; a literal 0.92f might differ in the last bit.
    const std::vector<float> expected = {0.96f, 0.96f - 0.04f, 0.96f - 0.04f, 0.96f, 1.0f, 1.0f};
    EXPECT_EQ(scales, expected);
}

TEST_F(UiCtrlTest, DraggingOutCancelsForGood) {
    AddButton(5);
    ui->TouchIn(200, 300);
    ui->Process();
    EXPECT_EQ(ui->TouchMove(210, 300), 1);
    // Leaving the picture once cancels the press. The state stays cancelled until Process returns
    // the button to idle, which is why moving back and releasing inside fires nothing.
    EXPECT_EQ(ui->TouchMove(400, 300), 0);
    EXPECT_EQ(ui->GetState(5), UI_CANCELLED);
    EXPECT_EQ(ui->TouchMove(200, 300), 0);  // back inside: still cancelled
    EXPECT_EQ(ui->TouchOut(200, 300), 0);
    EXPECT_TRUE(FramesFiring(5, 10).empty());
    EXPECT_EQ(ui->GetState(5), UI_IDLE);
    // A fresh press works again.
    ui->TouchIn(200, 300);
    ui->TouchOut(200, 300);
    EXPECT_EQ(FramesFiring(5, 1), std::vector<int>{1});
}

TEST_F(UiCtrlTest, TwoOverlappingButtonsBothFire) {
    AddButton(5);
    AddButton(6, 210, 300);
    // Button 6 covers x 160 to 260 and button 5 x 150 to 250, so x 230 hits both. There is no
    // topmost control: both are pressed, and they fire in record order.
    EXPECT_EQ(ui->TouchIn(230, 300), 1);
    EXPECT_EQ(ui->GetState(5), UI_PRESSED);
    EXPECT_EQ(ui->GetState(6), UI_PRESSED);
    EXPECT_EQ(ui->TouchOut(230, 300), 1);
    for (int f = 0; f < 3; ++f) ui->Process();
    const std::vector<testenv::MessageLog::Message> expected = {{0, 5, 2, 0}, {0, 6, 2, 0}};
    EXPECT_EQ(log.messages, expected);
}

TEST_F(UiCtrlTest, AReleaseHandlerMayDestroyItsWholePanel) {
    for (int id : {10, 11, 12}) AddButton(id, 200 + (id - 10) * 200, 300);
    // Neither a state nor the -1 of an absent control, so the check below also fails if the
    // handler never ran.
    int stateInHandler = -2;
    // The handler runs inside Process and replaces the very record being handled. The button must
    // therefore be idle before its message goes out, and nothing may be written to the record
    // afterwards, or button 20 would inherit it.
    log.onMessage = [&](int type, int a, int, int) {
        if (type != MESS_CONTROL || a != 10) return;
        stateInHandler = ui->GetState(10);
        for (int id : {10, 11, 12}) ui->Destroy(id);
        AddButton(20, 100, 100);  // the next panel takes the freed records
    };
    ui->TouchIn(200, 300);
    ui->TouchOut(200, 300);
    ui->Process();
    EXPECT_EQ(stateInHandler, UI_IDLE);
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(ui->GetSlotIndex(10), -1);
    // Button 20 sits in record 0, which belonged to button 10 when Process began.
    EXPECT_EQ(ui->GetSlotIndex(20), 0);
    EXPECT_EQ(ui->GetState(20), UI_IDLE);
    // More frames show that neither the removed buttons nor the new one fires late.
    for (int f = 0; f < 5; ++f) ui->Process();
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST_F(UiCtrlTest, HiddenOrDisabledControlsAreFrozen) {
    AddButton(5);
    ui->TouchIn(200, 300);
    ui->Process();
    ui->SetShow(5, 0);
    EXPECT_EQ(ui->TouchOut(200, 300), 1);  // the release still lands
    // Process skips a hidden control, so it stays released, without shrinking, growing or firing,
    // until it is shown again.
    EXPECT_TRUE(FramesFiring(5, 10).empty());
    EXPECT_EQ(ui->GetState(5), UI_RELEASED);
    ui->SetShow(5, 1);
    // The single frame before hiding had shrunk it to 0.96. The first frame now brings it back to
    // 1 and the second fires.
    EXPECT_EQ(FramesFiring(5, 3), std::vector<int>{2});

    // SetEnable puts a pressed button back to rest with no event.
    ui->TouchIn(200, 300);
    // The reset happens even though the control was already enabled and the value does not change.
    ui->SetEnable(5, 1);
    EXPECT_EQ(ui->GetState(5), UI_IDLE);
    EXPECT_EQ(ui->TouchOut(200, 300), 0);
    EXPECT_TRUE(FramesFiring(5, 5).empty());

    // A hidden button is not hit by the all-controls family, but is by id.
    ui->SetShow(5, 0);
    EXPECT_EQ(ui->TouchIn(200, 300), 0);
    EXPECT_EQ(ui->TouchIn(5, 200, 300), 1);
    ui->SetEnable(5, 0);
    // Disabling stops the call by id as well, which hiding does not.
    EXPECT_EQ(ui->TouchIn(5, 200, 300), 0);
}

TEST_F(UiCtrlTest, ButtonsWithoutAPictureCannotBePressedByTheAllControlsFamily) {
    ui->Create(UI_BUTTON, 5, 200, 300, -1, -1);
    EXPECT_EQ(ui->TouchIn(200, 300), 0);
}

TEST_F(UiCtrlTest, ClickAreaNarrowsThePressWithInclusiveBounds) {
    AddButton(5);
    // The area is given as x, y, width and height: 190 to 210 by 290 to 310, both ends included.
    // So (210, 310) presses, while (189, 300) misses although the picture covers it.
    ui->SetClickArea(5, 190, 290, 20, 20);
    EXPECT_EQ(ui->TouchIn(189, 300), 0);
    EXPECT_EQ(ui->TouchIn(210, 310), 1);
    // Move and release test the picture alone.
    EXPECT_EQ(ui->TouchMove(240, 300), 1);
    EXPECT_EQ(ui->TouchOut(240, 300), 1);
    EXPECT_EQ(ui->GetState(5), UI_RELEASED);
}

TEST_F(UiCtrlTest, TouchIdFamilyTiesAButtonToOneTouch) {
    AddButton(5);
    EXPECT_EQ(ui->TouchIn(5, 200, 300, 1), 0);  // multiTouch -1: not this family
    ui->SetMulty(5, 0);
    // The button now belongs to touch 1. Until that touch lets go, others can neither press nor
    // release it.
    EXPECT_EQ(ui->TouchIn(5, 200, 300, 1), 1);
    EXPECT_EQ(ui->TouchIn(5, 200, 300, 2), 0);   // held by touch 1
    EXPECT_EQ(ui->TouchOut(5, 200, 300, 2), 0);  // not the holder
    EXPECT_EQ(ui->GetState(5), UI_PRESSED);
    EXPECT_EQ(ui->TouchMove(5, 205, 300, 1), 1);
    EXPECT_EQ(ui->TouchOut(5, 205, 300, 1), 1);
    EXPECT_EQ(ui->GetState(5), UI_RELEASED);
    // The release clears the owner at once, without waiting for a frame.
    EXPECT_EQ(ui->controls[0].touchOwner, -1);

    // multiTouch 1 leaves the other two families out.
    ui->Process();
    ui->SetMulty(5, 1);
    EXPECT_EQ(ui->TouchIn(200, 300), 0);
    EXPECT_EQ(ui->TouchIn(5, 200, 300), 0);

    // A press reset by SetEnable does not keep its touch: the holder's release frees it.
    ui->TouchIn(5, 200, 300, 3);
    ui->SetEnable(5, 1);
    EXPECT_EQ(ui->TouchOut(5, 200, 300, 3), 0);
    EXPECT_EQ(ui->TouchIn(5, 200, 300, 4), 1);
}

TEST_F(UiCtrlTest, APressPlaysTheButtonSound) {
    CountingAudio audio;
    // The counting engine is in place before the sound is loaded and played, so no real device is
    // used.
    pf::AudioEngine::install(&audio);
    g_Sound = new Sound();
    g_Sound->Load(CUICtrl::BUTTON_SOUND, "button");
    AddButton(5);
    ui->TouchIn(200, 300);
    ui->TouchIn(200, 300);  // already pressed: ignored
    // Two touches but one sound: it belongs to an accepted press, not to the call.
    ASSERT_EQ(audio.played.size(), 1u);
    EXPECT_NE(audio.played[0].find("sound/button.mp3"), std::string::npos);
    // The sound object goes while the engine is still installed. The engine is a local of this
    // test, so it must be uninstalled before the function returns.
    delete g_Sound;
    g_Sound = nullptr;
    pf::AudioEngine::install(nullptr);
}

TEST_F(UiCtrlTest, MessageBoxOpensWidthFirstThenHeightAndClosesAway) {
    // The box starts at 120 x 120. The width grows by 60 a frame; on the frame it reaches 480 the
    // height starts, by 25 a frame, and the last step is cut from 220 to 200.
    ui->Create(UI_MESSAGEBOX, 30, 320, 569, 480, 200);
    std::vector<int> widths, heights;
    for (int f = 0; f < 11; ++f) {
        ui->Process();
        const UIControl& c = ui->controls[0];
        widths.push_back(c.boxWidth);
        heights.push_back(c.boxHeight);
    }
    EXPECT_EQ(widths, (std::vector<int>{180, 240, 300, 360, 420, 480, 480, 480, 480, 480, 480}));
    EXPECT_EQ(heights, (std::vector<int>{120, 120, 120, 120, 120, 145, 170, 195, 200, 200, 200}));
    const std::vector<testenv::MessageLog::Message> opened = {{0, 30, 1, 0}};
    // The opened event carries 1 where a button's carries 2, and it is sent once although the box
    // keeps being processed.
    EXPECT_EQ(log.messages, opened);
    EXPECT_EQ(ui->GetState(30), 1);

    ui->SetState(30, 2);
    int frames = 0;
    // The limit of 20 ends the loop if the box were never removed, so the test fails instead of
    // hanging.
    while (ui->GetSlotIndex(30) != -1 && frames < 20) {
        ui->Process();
        ++frames;
    }
    // Height 175, 150, 125, then 120 with the width at 420; width 360 ... 120: removed.
    EXPECT_EQ(frames, 9);
    // Closing sends no event of its own; the log still holds just the opening one.
    EXPECT_EQ(log.messages, opened);
}

TEST_F(UiCtrlTest, MovePathIsStoredAndNeverAdvanced) {
    const int a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
    ui->CreateMovePoint(4, 10, 20, a, b, c, 3);
    // The table has a single path record, so a second id is refused until the first is destroyed.
    ui->CreateMovePoint(5, 30, 40, a, b, c, 3);  // the record is held
    EXPECT_EQ(ui->GetMovePoint(4).x, 10);
    EXPECT_EQ(ui->GetMovePoint(4).y, 20);
    EXPECT_EQ(ui->GetMovePoint(5).x, -1000);
    EXPECT_EQ(ui->GetMoveState(4), 0);
    const std::vector<int> many(200, 1);
    ui->ReMovePoint(4, 50, 60, many.data(), many.data(), many.data(), 200);  // more than it holds
    // The count is cut to what the arrays hold, whatever the caller passes.
    EXPECT_EQ(ui->movePath.count, UIMovePath::POINT_MAX);
    ui->MovePointProcess();
    // The position is still the start given to ReMovePoint: processing does not move it along the
    // points.
    EXPECT_EQ(ui->GetMovePoint(4).x, 50);
    ui->DestroyMovePoint(4);
    EXPECT_EQ(ui->GetMoveState(4), -1);
}

TEST_F(UiCtrlTest, AFullTableRefusesMore) {
    // Records are filled from the lowest, so each id equals its record number here. That is why
    // destroying 17 later frees record 17, the one place left for id 500.
    for (int id = 0; id < CUICtrl::CONTROL_MAX; ++id) AddButton(id);
    ui->Create(UI_BUTTON, 500, 0, 0, -1, -1);
    EXPECT_EQ(ui->GetSlotIndex(500), -1);
    ui->Destroy(17);
    ui->Create(UI_BUTTON, 500, 0, 0, -1, -1);
    EXPECT_EQ(ui->GetSlotIndex(500), 17);
}

}  // namespace
