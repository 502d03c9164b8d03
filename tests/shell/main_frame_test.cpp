// The frame loop over a recording process: start-up, touch routing, process switches, the frame
// counter, the free-advertisement cool-down, pause and resume.
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "net/http_ctrl.h"
#include "platform/audio.h"
#include "render/graphics.h"
#include "save/file_manager.h"
#include "shell/app_delegate.h"
#include "shell/main_frame.h"
#include "sound/sound.h"
#include "support/record_env.h"
#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace {

// One call the frame made on a process. what holds the call's name and the state of the process
// that received it, as in "free:4". For messages x, y and id carry the first three arguments
// instead of a touch.
struct Event {
    std::string what;
    int x, y, id;
    // Compares the four fields, so two event vectors are equal only with the same calls in the
    // same order.
    bool operator==(const Event& o) const {
        return what == o.what && x == o.x && y == o.y && id == o.id;
    }
};

// Points at the running fixture's list. It is null between tests, so a process destroyed then logs
// nothing instead of writing to a vector that is gone.
std::vector<Event>* g_events = nullptr;
// Counts constructions. Start sets it back to 0 after making its own process, so a test reads from
// it how many the factory made.
int g_created = 0;

// Stands in for a real screen. Life-cycle calls, touches and messages go into the event list,
// while Draw and Process are only counted; otherwise each frame would add entries and the exact
// list comparisons would fail.
class RecordingProcess : public IProcess {
public:
    explicit RecordingProcess(int s) : state(s) { ++g_created; }
    ~RecordingProcess() override { Log("deleted"); }
    void Draw() override { ++draws; }
    void Process() override { ++processes; }
    void Init() override { Log("init"); }
    void Free() override { Log("free"); }
    void BackKey() override { Log("back"); }
    void TouchIn(int x, int y, int id) override { Log("in", x, y, id); }
    void TouchOut(int x, int y, int id) override { Log("out", x, y, id); }
    void TouchMove(int x, int y, int id) override { Log("move", x, y, id); }
    // Type, a and b take the places of x, y and id; c is not recorded, so no test can check it.
    void SendMess(int type, int a, int b, int c) override { Log("mess", type, a, b); }

    int state;
    int draws = 0;
    int processes = 0;

private:
    void Log(const char* what, int x = 0, int y = 0, int id = 0) {
        if (g_events)
            g_events->push_back({std::string(what) + ":" + std::to_string(state), x, y, id});
    }
};

// Runs the real frame over recording processes. Start must come before Touch or Frame, because it
// creates the frame; calls then travel from the frame through g_Proc into events. The table tests
// call TearDown and SetUp themselves between rows, so both must work more than once on the same
// fixture object.
class MainFrameTest : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        g_events = &events;
        g_created = 0;
        // Builds a process for two states only. The null for other numbers is what the
        // unknown-state test depends on.
        MainFrame::processFactory = [](int state) -> IProcess* {
            return state == PROC_TITLE || state == PROC_GAME ? new RecordingProcess(state)
                                                             : nullptr;
        };
    }
    void TearDown() override {
        // Shutdown runs while g_events is still set, so whatever it does to a recording process
        // can still be logged into the living vector.
        MainFrame::Shutdown();
        // frame is still null when a table test tears down before its first Start.
        if (frame) frame->release();
        ResetGlobals();
        // The factory is a static shared by the whole test program, so the real one goes back for
        // tests that follow.
        MainFrame::processFactory = MainFrame::CreateProcess;
        g_events = nullptr;
        RecordEnv::TearDown();
    }
    // Starts the app on a phone of w x h pixels and puts a recording process in place of the
    // boot screen.
    void Start(int w = 640, int h = 1138, const char* lang = "ko;") {
        // The host answers with the size as text, "640;1138;" for the default phone. Both answers
        // must be in place before create(), which reads them while it sets up the screen offsets
        // and the language.
        pf::Host::get().provide("PhoneSize", "()[B", [w, h](const auto&) {
            return pf::HostValue::Bytes(std::to_string(w) + ";" + std::to_string(h) + ";");
        });
        pf::Host::get().provide("PhoneInfoEng", "()[B",
                                [lang](const auto&) { return pf::HostValue::Bytes(lang); });
        frame = MainFrame::create();
        ASSERT_NE(frame, nullptr);
        // The fixture's own reference, given back by release() in TearDown.
        frame->retain();
        // g_Proc is swapped by hand and g_ProcState stays at PROC_LOGO. PROC_LOGO is 0, which is
        // why events of this process end in ":0".
        delete g_Proc;
        g_Proc = process = new RecordingProcess(PROC_LOGO);
        g_created = 0;
        // A table test's own TearDown may have logged into this same vector, so the list is
        // emptied before the row starts.
        events.clear();
    }
    // Passes one touch to the frame in engine points, whose y grows upwards. Phases other than
    // began and moved count as the end of the touch.
    void Touch(pf::Director::TouchPhase phase, float x, float y, int id = 0) {
        const std::vector<pf::Touch> touches{{id, {x, y}}};
        switch (phase) {
            case pf::Director::TouchPhase::kBegan:
                frame->onTouchesBegan(touches);
                break;
            case pf::Director::TouchPhase::kMoved:
                frame->onTouchesMoved(touches);
                break;
            default:
                frame->onTouchesEnded(touches);
                break;
        }
    }
    std::vector<Event> events;
    MainFrame* frame = nullptr;
    RecordingProcess* process = nullptr;
};

TEST_F(MainFrameTest, StartUpMakesTheSingletonsAndTheBootProcess) {
    Start(1080, 2340, "en;");
    EXPECT_NE(g_Grp, nullptr);
    EXPECT_NE(g_Util, nullptr);
    EXPECT_NE(g_HttpCtrl, nullptr);
    EXPECT_NE(g_PopupCtrl, nullptr);
    EXPECT_FALSE(g_Korean);
    EXPECT_EQ(EMUL_WIDTH, 1080);
    EXPECT_EQ(EMUL_HEIGHT, 2340);
    // At 640 points wide this phone is 2340 * 640 / 1080 = 1386 points high, 248 more than the
    // logical 1138. Half of that lies above the logical screen, hence -124.
    EXPECT_EQ(g_Grp->screenOffsetY, -124);
    EXPECT_EQ(g_ProcState, PROC_LOGO);
    EXPECT_EQ(NextState, -1);
    EXPECT_EQ(g_Grp->numberFonts[13].sheet, 9);
    EXPECT_EQ(g_Grp->numberFonts[13].firstFrame, 18);
    EXPECT_EQ(g_Grp->numberFonts[19].firstFrame, 156);
    // The counter starts full, at the same value where the saturation test sees it stop.
    EXPECT_EQ(g_JniCtrl->framesSinceFullAd, FULL_AD_INTERVAL_FRAMES);
}

// Start is not used here, so the host has neither a size nor a language to give; the frame must
// come up with Korean and no offset.
TEST_F(MainFrameTest, AMissingLanguageMethodKeepsKorean) {
    frame = MainFrame::create();
    frame->retain();
    EXPECT_TRUE(g_Korean);
    EXPECT_EQ(g_Grp->screenOffsetY, 0);
}

TEST_F(MainFrameTest, TouchesArriveInLogicalCoordinatesCorrectedByTheBar) {
    // bar and side are the expected vertical and horizontal offsets, ex and ey the touch in engine
    // points, x and y the logical point the game should receive.
    struct Case {
        int w, h, bar, side;
        float ex, ey;
        int x, y;
    };
    // The y axis flips and fractions are dropped: 1138 - 938.2 = 199.8 gives 199. On the tall
    // phone 1386 - 1262 - 124 = 0 is the logical top, and the upper edge of the glass gives -124.
    // In the last row 639.5 - 106 = 533.5 gives 533.
    const Case cases[] = {
        {640, 1138, 0, 0, 100.7f, 938.2f, 100, 199},
        {1080, 2340, -124, 0, 320, 1262, 320, 0},
        {1080, 2340, -124, 0, 10.9f, 1386, 10, -124},
        // 3:4 shows 853.5 x 1138 points: the game starts 106 points in.
        {768, 1024, 0, 106, 639.5f, 996, 533, 142},
    };
    for (const Case& c : cases) {
        // The test framework makes one fixture per test, so each row rebuilds the globals and the
        // frame for its own screen size.
        TearDown();
        SetUp();
        Start(c.w, c.h);
        EXPECT_EQ(g_Grp->screenOffsetY, c.bar);
        EXPECT_EQ(g_Grp->screenOffsetX, c.side);
        Touch(pf::Director::TouchPhase::kBegan, c.ex, c.ey, 7);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], (Event{"in:0", c.x, c.y, 7})) << c.w << "x" << c.h;
        int rx, ry;
        // Whole logical points must survive the way to engine points and back, including the row
        // that lies inside the upper bar.
        MainFrame::ToLogical(MainFrame::ToEngine(c.x, c.y), &rx, &ry);
        EXPECT_EQ(rx, c.x);
        EXPECT_EQ(ry, c.y);
    }
}

// Screen pixels through the director to the game: on a screen wider than 9:16 the game keeps
// its height and sits between two bars, where touches land outside 0..639.
TEST_F(MainFrameTest, TouchesOnAWideScreenMapFromPixelsPastTheSideBars) {
    struct Case {
        // px and py are screen pixels counted from the top left; x and y are the logical point
        // expected.
        int w, h;
        float px, py;
        int x, y;
    };
    // Results round down, not towards zero: pixel 100 is 55.6 points, less 106 is -50.4, and the
    // game gets -51. Pixel 600 on the widest screen is 632.2 - 691 = -58.8, so -59.
    const Case cases[] = {
        // 1536 x 2048 shows 853.5 x 1138 points, 0.5557 a pixel; bars of 106 points.
        {1536, 2048, 768, 1024, 320, 569},
        {1536, 2048, 100, 1024, -51, 569},
        {1536, 2048, 1500, 100, 727, 55},
        {1536, 2048, 191.5f, 2047, 0, 1137},
        // 1920 x 1080 shows 2023.1 x 1138 points, 1.0537 a pixel; bars of 691 points.
        {1920, 1080, 960, 540, 320, 569},
        {1920, 1080, 600, 540, -59, 569},
        {1920, 1080, 1262, 10, 638, 10},
        {1920, 1080, 1400, 1079, 784, 1136},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The director converts pixels with this size, so it must match the one the host reports
        // to Start.
        pf::Director::get().setFrameSize(c.w, c.h);
        Start(c.w, c.h);
        Touch(pf::Director::TouchPhase::kBegan, pf::Director::get().convertToGL(c.px, c.py).x,
              pf::Director::get().convertToGL(c.px, c.py).y, 3);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], (Event{"in:0", c.x, c.y, 3}))
            << c.w << "x" << c.h << " at " << c.px << "," << c.py;
    }
}

// Only the start of a touch is held back by queued work. A process must therefore cope with a move
// or an end whose beginning it never saw.
TEST_F(MainFrameTest, ATouchBegunWhileGameServiceWorkIsQueuedIsDroppedButItsMoveAndEndArrive) {
    Start();
    g_JniCtrl->queueCount = 1;
    Touch(pf::Director::TouchPhase::kBegan, 10, 1000);
    Touch(pf::Director::TouchPhase::kMoved, 20, 1000);
    Touch(pf::Director::TouchPhase::kEnded, 30, 1000);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].what, "move:0");
    EXPECT_EQ(events[1].what, "out:0");
}

TEST_F(MainFrameTest, ATouchBegunWhileAPopupIsOpenGoesToThePopupAlone) {
    Start();
    g_PopupCtrl->Create(POPUP_NOTICE, "", "x", "", 2, 320, 569, 480, 200, 0, 0, 0, 24, 0);
    // Checked on its own, so that a popup that failed to open is not mistaken for wrong touch
    // routing.
    ASSERT_TRUE(g_PopupCtrl->isPopCtrl());
    Touch(pf::Director::TouchPhase::kBegan, 10, 1000);
    EXPECT_TRUE(events.empty());
}

// The later request wins: the old process is freed and deleted before the new one is initialised,
// and PROC_GAME is never built, since g_created is 1.
TEST_F(MainFrameTest, SeveralRequestsInOneFrameSwitchOnceAfterTheDraw) {
    Start();
    SetProcess(PROC_GAME);
    SetProcess(PROC_TITLE);
    frame->Frame();
    const std::vector<Event> expected = {
        {"free:0", 0, 0, 0}, {"deleted:0", 0, 0, 0}, {"init:2", 0, 0, 0}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(g_ProcState, PROC_TITLE);
    EXPECT_EQ(NextState, -1);
    EXPECT_EQ(g_created, 1);
    // process now points at a deleted object, so the new one is taken from g_Proc. The cast holds
    // because the factory makes nothing but RecordingProcess.
    auto* title = static_cast<RecordingProcess*>(g_Proc);
    EXPECT_EQ(title->processes, 0);  // its first frame is the next one
    frame->Frame();
    EXPECT_EQ(title->processes, 1);
}

// A request for the state already running still counts as a switch, because NextState uses -1 for
// no request and is not compared with the current state.
TEST_F(MainFrameTest, RestartingTheGameMakesAFreshProcess) {
    Start();
    SetProcess(PROC_GAME);
    frame->Frame();
    events.clear();
    SetProcess(PROC_GAME);
    frame->Frame();
    EXPECT_EQ(g_created, 2);
    EXPECT_EQ(events.front().what, "free:4");
    EXPECT_EQ(events[1].what, "deleted:4");
    EXPECT_EQ(events.back().what, "init:4");
    EXPECT_EQ(g_ProcState, PROC_GAME);
}

// The factory has no process for 7, so the old object is freed and initialised again without being
// deleted. g_ProcState still moves to 7, while the events keep the object's own state 0.
TEST_F(MainFrameTest, AnUnknownStateKeepsTheProcessAndInitialisesItAgain) {
    Start();
    SetProcess(7);
    frame->Frame();
    EXPECT_EQ(g_Proc, process);
    const std::vector<Event> expected = {{"free:0", 0, 0, 0}, {"init:0", 0, 0, 0}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(g_ProcState, 7);
}

TEST_F(MainFrameTest, TheFrameCounterRunsTo65535ThenWraps) {
    Start();
    // Starts one short of the limit to show that 65535 is itself reached before the counter
    // returns to 0.
    g_ProcTimer = 65534;
    frame->Frame();
    EXPECT_EQ(g_ProcTimer, 65535);
    frame->Frame();
    EXPECT_EQ(g_ProcTimer, 0);
}

TEST_F(MainFrameTest, TheFreeAdCoolDownCountsRealTimeAndStopsAtZero) {
    Start();
    g_FreeAdTimer = 50;
    // Elapsed time is measured from g_TickTime, so it is set to now. The frames then give 50 - 30
    // = 20, and 20 - 100 is held at 0.
    g_TickTime = g_Util->_TimeGetTime();
    pf::AdvanceVirtualMilliseconds(30);
    frame->Frame();
    EXPECT_EQ(g_FreeAdTimer, 20);
    pf::AdvanceVirtualMilliseconds(100);
    frame->Frame();
    EXPECT_EQ(g_FreeAdTimer, 0);
    pf::AdvanceVirtualMilliseconds(100);
    frame->Frame();
    EXPECT_EQ(g_FreeAdTimer, 0);
    // The tick moves on even at zero; otherwise a cool-down started later would be charged for the
    // idle time before it.
    EXPECT_EQ(g_TickTime, g_Util->_TimeGetTime());
}

TEST_F(MainFrameTest, TheAdFrameCounterSaturates) {
    Start();
    // Two frames fill the counter and the other three must leave it there.
    g_JniCtrl->framesSinceFullAd = FULL_AD_INTERVAL_FRAMES - 2;
    for (int i = 0; i < 5; ++i) frame->Frame();
    EXPECT_EQ(g_JniCtrl->framesSinceFullAd, FULL_AD_INTERVAL_FRAMES);
}

TEST_F(MainFrameTest, PausedLogicStandsStillWhileDrawingAndTheCounterGoOn) {
    Start();
    AppDelegate app;
    // The state is set directly, not through SetProcess, so no switch happens and the same
    // recording process stays in place to receive the messages.
    g_ProcState = PROC_GAME;
    app.applicationDidEnterBackground();
    EXPECT_TRUE(g_bPause);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (Event{"mess:0", MESS_BACKGROUND, 0, 0}));
    frame->Frame();
    frame->Frame();
    EXPECT_EQ(process->processes, 0);
    EXPECT_EQ(process->draws, 2);
    // The counter includes paused frames, so it does not measure how much game logic has run.
    EXPECT_EQ(g_ProcTimer, 2);

    g_ProcState = PROC_TITLE;
    g_HttpCtrl->userCode = 7;  // logged in: the balance may be asked for
    app.applicationWillEnterForeground();
    EXPECT_FALSE(g_bPause);
    EXPECT_EQ(events.back(), (Event{"mess:0", MESS_BRIDGE, MESS_BRIDGE_FOREGROUND, 0}));
    ASSERT_EQ(g_HttpCtrl->packetCount, 1);  // the balance is checked
    EXPECT_STREQ(g_HttpCtrl->packet[0].cmd, "CMD002");
    frame->Frame();
    EXPECT_EQ(process->processes, 1);
}

TEST_F(MainFrameTest, TheBarsAreFilledAroundTheLogicalScreen) {
    struct Case {
        int w, h;
        std::vector<pf::Rect> bars;  // engine points, opaque black
    };
    // 1080 x 2340: bars of 124 points above and below the logical screen, outside it. 768 x 1024
    // shows 853.5 x 1138 points: bars of 106 and 107.5 points at the sides (the right one is
    // filled past the edge).
    const Case cases[] = {
        {1080, 2340, {{0, 1262, 640, 124}, {0, 0, 640, 124}}},
        {768, 1024, {{0, 0, 106, 1138}, {746, 0, 108, 1138}}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Start(c.w, c.h);
        // Drops what start-up drew, so only the one frame below is examined.
        device.clearDraws();
        frame->Frame();
        std::vector<pf::Rect> bars;
        for (const pf::RecordedDraw& d : device.draws()) {
            const pf::Rect b = d.bounds();
            // Other kinds of draw and rectangles without area are passed over, so a bar of zero
            // width or height does not count as drawn.
            if (d.kind != pf::RecordedDraw::kPrimitive || b.w <= 0 || b.h <= 0) continue;
            EXPECT_EQ(d.vertices[0].color.a, 255);
            EXPECT_EQ(d.vertices[0].color.r, 0);
            bars.push_back(b);
        }
        // Must hold before the loop indexes both lists. Bars are compared in drawing order, top
        // before bottom and left before right; the right one starts at 106 + 640 = 746.
        ASSERT_EQ(bars.size(), c.bars.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < bars.size(); ++i) {
            EXPECT_FLOAT_EQ(bars[i].x, c.bars[i].x) << c.w << "x" << c.h << " bar " << i;
            EXPECT_FLOAT_EQ(bars[i].y, c.bars[i].y) << c.w << "x" << c.h << " bar " << i;
            EXPECT_FLOAT_EQ(bars[i].w, c.bars[i].w) << c.w << "x" << c.h << " bar " << i;
            EXPECT_FLOAT_EQ(bars[i].h, c.bars[i].h) << c.w << "x" << c.h << " bar " << i;
        }
    }
}

}  // namespace
