// The frame loop with a popup open: a touch that begins goes to the popup alone, while a drag
// that began on the screen before it opened still reaches the screen.
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "net/http_ctrl.h"
#include "render/graphics.h"
#include "save/file_manager.h"
#include "shell/main_frame.h"
#include "sound/sound.h"
#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "ui/popup_sheets.h"
#include "ui/ui_ctrl.h"
#include "ui/ui_env.h"
#include "util/util.h"

namespace {

using Message = testenv::MessageLog::Message;

class PopupFrameTest : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        testenv::WritePopupSheets(folder);
        frame = MainFrame::create();
        ASSERT_NE(frame, nullptr);
        frame->retain();
        delete g_Proc;
        g_Proc = &screen;
        ASSERT_EQ(g_Grp->LoadSprite(9, "popup"), 1);
    }
    void TearDown() override {
        g_Proc = nullptr;
        MainFrame::Shutdown();
        if (frame) frame->release();
        ResetGlobals();
        RecordEnv::TearDown();
    }
    void Touch(int phase, int x, int y) {
        const std::vector<pf::Touch> touches{{0, MainFrame::ToEngine(x, y)}};
        if (phase == 0) frame->onTouchesBegan(touches);
        if (phase == 1) frame->onTouchesMoved(touches);
        if (phase == 2) frame->onTouchesEnded(touches);
    }
    testenv::MessageLog screen;
    MainFrame* frame = nullptr;
};

TEST_F(PopupFrameTest, ADragFromBeforeThePopupStillReachesTheScreen) {
    Touch(0, 100, 200);
    g_PopupCtrl->Create(1, "", "x", "", 2, 320, 569, 480, 200, 0, 0, 0, 24, 0);
    Touch(1, 110, 200);
    Touch(2, 120, 200);
    Touch(0, 100, 300);  // begins while the popup is open: the screen never sees it
    Touch(0, 320, 640);  // on the popup's button
    Touch(1, 325, 640);
    Touch(2, 325, 640);
    const std::vector<Message> expected = {{0, 100, 200, 0}, {1, 110, 200, 0}, {2, 120, 200, 0}};
    EXPECT_EQ(screen.touches, expected);
    frame->Frame();  // the popup's button fires; the screen hands it back in a real run
    EXPECT_EQ(screen.messages, (std::vector<Message>{{MESS_CONTROL, 9000, 2, 0}}));
}

}  // namespace
