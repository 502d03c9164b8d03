// The app started over the record device with a recording screen process in place of the boot
// screen; frames run as the headless runner runs them: host callbacks, the frame, the clock.
#pragma once

#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "net/http_ctrl.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "render/graphics.h"
#include "save/file_manager.h"
#include "shell/main_frame.h"
#include "sound/sound.h"
#include "support/record_env.h"
#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace bridgetest {

struct Message {
    int type, a, b, c;
    bool operator==(const Message& o) const {
        return type == o.type && a == o.a && b == o.b && c == o.c;
    }
};

class RecordingProcess : public IProcess {
public:
    void Draw() override {}
    void Process() override {}
    void Init() override {}
    void Free() override {}
    void BackKey() override { ++backKeys; }
    void TouchIn(int, int, int) override {}
    void TouchOut(int, int, int) override {}
    void TouchMove(int, int, int) override {}
    void SendMess(int type, int a, int b, int c) override { messages.push_back({type, a, b, c}); }

    std::vector<Message> messages;
    int backKeys = 0;
};

class BridgeEnv : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
    }
    void TearDown() override {
        Quit();
        pf::Host::get().reset();
        RecordEnv::TearDown();
    }
    // Starts the app; the host table must already answer what the start-up asks.
    void Start() {
        frame = MainFrame::create();
        ASSERT_NE(frame, nullptr);
        frame->retain();
        delete g_Proc;
        g_Proc = process = new RecordingProcess();
        jni = g_JniCtrl;
    }
    void Quit() {
        MainFrame::Shutdown();
        pf::SafeRelease(frame);
        ResetGlobals();
        process = nullptr;
        jni = nullptr;
    }
    void Frame() {
        pf::Host::get().runCallbacks();
        frame->Frame();
        pf::AdvanceVirtualFrame(30);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the host saw the call "name signature" (or `limit` frames); how many ran.
    int FramesUntilCalled(const std::string& call, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (Calls(call) > 0) return i;
        }
        return -1;
    }
    int Calls(const std::string& call) const {
        int n = 0;
        for (const std::string& c : hostCalls) n += c == call;
        return n;
    }
    // The host calls made since the last look, in order.
    std::vector<std::string> NewCalls() {
        const std::vector<std::string>& log = hostCalls;
        std::vector<std::string> fresh(log.begin() + static_cast<long>(seen), log.end());
        seen = log.size();
        return fresh;
    }

    MainFrame* frame = nullptr;
    RecordingProcess* process = nullptr;
    CJniCtrl* jni = nullptr;
    size_t seen = 0;
};

}  // namespace bridgetest
