// Animation phases, the frame gate and the random cursors.
#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "platform/clock.h"
#include "support/contract_catcher.h"
#include "util/util.h"

namespace {

// The tests write process-wide state such as g_ProcTimer and g_bPause and switch the clock source,
// so both SetUp and TearDown reset the globals. That way neither an earlier test nor this one
// leaks a timer value or a virtual clock into the next.
class UtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        pf::UseVirtualClock(5000);
    }
    void TearDown() override {
        ResetGlobals();
        pf::UseWallClock();
    }
    // Uses the global g_ProcTimer itself as the loop variable, since GetDelay reads its time from
    // there. Both ends are included, and the timer is left at to + 1.
    std::vector<int> DelayOver(int from, int to, int frames, int step, bool pingPong) {
        std::vector<int> out;
        for (g_ProcTimer = from; g_ProcTimer <= to; ++g_ProcTimer)
            out.push_back(util.GetDelay(frames, step, pingPong));
        return out;
    }
    CUtil util;
};

TEST_F(UtilTest, GetDelayCountsSawAndTrianglePhases) {
    // With 4 frames the triangle climbs to 4 and has a period of 8 steps, so tick 9 reads 1 again.
    // The saw below holds each phase for 2 ticks and never reaches 4: tick 8 is step 4, which
    // wraps to 0.
    EXPECT_EQ(DelayOver(0, 9, 4, 1, true), (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));
    EXPECT_EQ(DelayOver(0, 9, 4, 2, false), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 0, 0}));
}

TEST_F(UtilTest, GetFrameTriangleTopsAtFramesItself) {
    struct Case {
        int t, expected;
    };
    // Tick 16 is step 8, one past the top at 7, so it folds back to 14 - 8 = 6.
    for (const Case& c :
         {Case{13, 6}, Case{14, 7}, Case{15, 7}, Case{16, 6}, Case{27, 1}, Case{28, 0}})
        EXPECT_EQ(util.GetFrame(c.t, 7, 2, true), c.expected) << "t=" << c.t;
}

TEST_F(UtilTest, AZeroPeriodBreaksTheContractAndStillGivesPhaseZero) {
    struct Case {
        int frames, step;
    };
    for (const Case& c : {Case{0, 1}, Case{4, 0}, Case{-3, 2}}) {
        testenv::ContractCatcher contracts;
        EXPECT_EQ(util.GetFrame(17, c.frames, c.step, true), 0);
        EXPECT_EQ(contracts.count(), 1) << c.frames << "," << c.step;
        EXPECT_EQ(contracts.condition(), "frames >= 1 && step >= 1");
    }
    // A valid call must leave the catcher empty, which shows the counts above come from the bad
    // arguments.
    testenv::ContractCatcher contracts;
    util.GetFrame(17, 7, 2, false);
    EXPECT_EQ(contracts.count(), 0);
}

TEST_F(UtilTest, PhaseJumpsWhenTheFrameCounterWrapsOnAPeriodThatDoesNotDivideIt) {
    g_ProcTimer = 65535;
    // 65535 % 7 is 1, so a smooth sequence would continue with 2, but the timer restarts at 0 and
    // gives phase 0.
    const int last = util.GetDelay(7, 1, false);
    g_ProcTimer = 0;
    EXPECT_EQ(last, 65535 % 7);
    EXPECT_NE(util.GetDelay(7, 1, false), (last + 1) % 7);
    g_ProcTimer = 65535;
    EXPECT_EQ(util.GetDelay(16, 1, false), 15);  // 65536 is a multiple of 16: no jump
}

TEST_F(UtilTest, SetFpsAcceptsAFrameOnlyAfter34Milliseconds) {
    // The fixture's util is constructed before SetUp installs the virtual clock, so this test
    // needs an object built afterwards.
    CUtil fresh;  // lastFrameTime = now
    EXPECT_EQ(fresh.setFPS(0), 1);
    pf::AdvanceVirtualMilliseconds(33);
    EXPECT_EQ(fresh.setFPS(0), 1);
    // A refused call (result 1) must not move lastFrameTime; otherwise the 33 ms and the 1 ms
    // would not add up to 34.
    const int64_t kept = fresh.lastFrameTime;
    pf::AdvanceVirtualMilliseconds(1);
    EXPECT_EQ(fresh.setFPS(0), 0);
    EXPECT_EQ(fresh.lastFrameTime, kept + 34);
    EXPECT_EQ(fresh.setFPS(0), 1);
}

TEST_F(UtilTest, RandomCursorsWalkTheFirstThousandEntries) {
    CUtil r;
    EXPECT_EQ(r.Rand(0), r.randomTable[0]);
    for (int i = 1; i < 1000; ++i) r.Rand(0);
    EXPECT_EQ(r.Rand(0), r.randomTable[0]);  // the 1001st call

    EXPECT_EQ(r.Rand2(0), r.randomTable[999]);
    EXPECT_EQ(r.Rand2(0), r.randomTable[0]);
    EXPECT_EQ(r.Rand2(0), r.randomTable[1]);

    // Rand3 walks downwards: 500 calls bring it to entry 0, and the next one wraps to 999.
    for (int i = 0; i < 500; ++i) r.Rand3(0);
    EXPECT_EQ(r.Rand3(0), r.randomTable[0]);  // the 501st call
    EXPECT_EQ(r.Rand3(0), r.randomTable[999]);

    r.SetSeed(42);
    EXPECT_EQ(r.randPt, 1);
    for (int16_t v : r.randomTable) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 2000);
    }
}

int g_resumeHookCalls = 0;

TEST_F(UtilTest, ResumeClearsThePauseAndRunsTheHook) {
    util.SetResume();  // no hook registered: only the pause is cleared
    // Zeroed here so the final count of 1 also holds when the test is repeated in one process.
    g_resumeHookCalls = 0;
    util.SetResumeHook([] { ++g_resumeHookCalls; });
    util.SetPause();
    EXPECT_TRUE(g_bPause);
    util.SetResume();
    EXPECT_FALSE(g_bPause);
    EXPECT_EQ(g_resumeHookCalls, 1);
}

}  // namespace
