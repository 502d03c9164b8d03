// The headless frame loop run in this process over the built assets: once warmed up, an idle
// title frame allocates nothing, and thousands of frames on the title and on a stage keep the
// same live memory. Every operator new of this program is counted here.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "app_setup.h"
#include "backends/audio/silent_audio.h"
#include "backends/egl/egl_context.h"
#include "core/globals.h"
#include "game/game.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/director.h"
#include "platform/log.h"
#include "shell/main_frame.h"
#include "support/record_env.h"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<long> g_liveBlocks{0};
std::atomic<long> g_liveBytes{0};

void* Allocate(size_t size) {
    void* p = malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++g_allocations;
    ++g_liveBlocks;
    g_liveBytes += static_cast<long>(malloc_usable_size(p));
    return p;
}

void Free(void* p) noexcept {
    if (!p) return;
    --g_liveBlocks;
    g_liveBytes -= static_cast<long>(malloc_usable_size(p));
    free(p);
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Free(p);
}

namespace {

constexpr int kFramesPerSecond = 30;
// A small screen of the usual shape: the driver's memory per frame does not depend on the
// pixels, its time does.
constexpr int kScreenW = 360, kScreenH = 640;

struct Heap {
    long blocks, bytes;
    size_t mallocBytes;  // everything malloc holds, the GL driver's included
};

Heap Now() {
    return {g_liveBlocks.load(), g_liveBytes.load(), mallinfo2().uordblks};
}

class FrameMemory : public ::testing::Test {
protected:
    void SetUp() override {
        pf::SetLogQuiet(true);
        std::string error;
        context = pf::EglContext::Create(kScreenW, kScreenH, &error);
        ASSERT_TRUE(context) << error;
        pf::Director& director = pf::Director::get();
        director.setDevice(&context->device());
        director.setFrameSize(kScreenW, kScreenH);
        pf::AudioEngine::install(&audio);
        pf::UseVirtualClock(1767225600000);
        AppOptions options;
        options.headless = true;
        options.lang = "en";
        options.screenWidth = kScreenW;
        options.screenHeight = kScreenH;
        options.resourceDir = std::string(TAMBLE_BINARY_DIR) + "/res";
        ASSERT_TRUE(std::ifstream(options.resourceDir + "/image.ani")) << "no built assets";
        options.dataDir = testenv::MakeTempDir();
        ASSERT_TRUE(PrepareApp(options, true, &app, &error)) << error;
        ASSERT_TRUE(LaunchApp(&app, &error)) << error;
    }
    void TearDown() override { pf::AudioEngine::install(nullptr); }

    void Frame() {
        RunPendingCallbacks();
        pf::Director::get().drawScene();
        context->present();
        pf::AdvanceVirtualFrame(kFramesPerSecond);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Touch(pf::Director::TouchPhase phase, int x, int y) {
        DispatchTouches(app, phase, {pf::Touch{0, MainFrame::ToEngine(x, y)}});
    }
    void Tap(int x, int y) {
        Touch(pf::Director::TouchPhase::kBegan, x, y);
        Frame();
        Touch(pf::Director::TouchPhase::kEnded, x, y);
        Frame();
    }
    void UntilTitle() {
        for (int i = 0; i < 200 && g_ProcState != PROC_TITLE; ++i) Frame();
        ASSERT_EQ(g_ProcState, PROC_TITLE);
        Frames(20);
    }
    // Live memory may not grow by more than a frame's worth of slack over the run; a leak of
    // a few bytes a frame shows in blocks, the driver's queued frames in malloc's total.
    static void ExpectNoGrowth(const Heap& before, const Heap& after, int frames) {
        EXPECT_LE(after.blocks, before.blocks) << "blocks over " << frames << " frames";
        EXPECT_LE(after.bytes, before.bytes) << "bytes over " << frames << " frames";
        EXPECT_LE(after.mallocBytes, before.mallocBytes + (1u << 20))
            << "malloc'd bytes over " << frames << " frames";
    }

    std::unique_ptr<pf::EglContext> context;
    pf::SilentAudio audio;
    AppContext app;
};

TEST_F(FrameMemory, AnIdleTitleFrameAllocatesNothing) {
    UntilTitle();
    Frames(100);
    const long before = g_allocations.load();
    Frames(300);
    EXPECT_EQ(g_allocations.load() - before, 0) << "operator new calls in 300 idle title frames";
}

TEST_F(FrameMemory, ThousandsOfTitleFramesKeepTheirMemory) {
    UntilTitle();
    Frames(100);
    const Heap before = Now();
    Frames(2000);
    ExpectNoGrowth(before, Now(), 2000);
}

// The selection draws its 30 buttons in some 90 draws a frame, each with state of its own that
// the driver keeps until the frame is drawn.
TEST_F(FrameMemory, HundredsOfFramesOnTheStageSelectionKeepTheirMemory) {
    UntilTitle();
    Tap(320, 630);  // play
    Frames(30);
    ASSERT_EQ(g_ProcState, PROC_TITLE);
    const Heap before = Now();
    Frames(300);
    ExpectNoGrowth(before, Now(), 300);
}

TEST_F(FrameMemory, ThousandsOfFramesOnAStageKeepTheirMemory) {
    UntilTitle();
    Tap(320, 630);  // play
    Frames(10);
    Tap(81, 215);  // stage 1
    for (int i = 0; i < 300 && g_ProcState != PROC_GAME; ++i) Frame();
    ASSERT_EQ(g_ProcState, PROC_GAME);
    // A volley every 150 frames, recalled as soon as it leaves, as a player in a hurry would.
    auto volley = [this] {
        Touch(pf::Director::TouchPhase::kBegan, 320, 700);
        Frame();
        Touch(pf::Director::TouchPhase::kMoved, 320, 500);
        Frame();
        Touch(pf::Director::TouchPhase::kEnded, 320, 500);
        Frames(2);
        Tap(204, 1002);
        Frames(144);
    };
    Frames(100);
    volley();
    const Heap before = Now();
    for (int i = 0; i < 14; ++i) volley();
    ExpectNoGrowth(before, Now(), 14 * 150);
    EXPECT_EQ(g_ProcState, PROC_GAME);
}

}  // namespace
