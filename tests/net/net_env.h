// The server client in a test's world: the record device and virtual clock, a host that keeps
// its toasts and log texts, the popup, the bridge and the utilities, and a screen that answers
// popups as every screen of the game does. Frames run as the app runs them: HTTP completions
// first (synchronously, so each reply arrives on the frame after its send), then the queue.
#pragma once

#include <json/json.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "net/http_ctrl.h"
#include "platform/http_client.h"
#include "support/record_env.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace nettest {

struct Message {
    int type, a, b, c;
    bool operator==(const Message& o) const {
        return type == o.type && a == o.a && b == o.b && c == o.c;
    }
};

// Popup kind 0 closes the popup and resends; kind 1 closes it; the others are left open (the
// title would end the app).
class Screen : public IProcess {
public:
    void Draw() override {}
    void Process() override {}
    void Init() override {}
    void Free() override {}
    void BackKey() override {}
    void TouchIn(int, int, int) override {}
    void TouchOut(int, int, int) override {}
    void TouchMove(int, int, int) override {}
    void SendMess(int type, int a, int b, int c) override {
        messages.push_back({type, a, b, c});
        if (type == MESS_CONTROL && a >= POPUP_BUTTON_FIRST && a <= POPUP_BUTTON_LAST)
            g_PopupCtrl->Excute(a - POPUP_BUTTON_FIRST);
        if (type == MESS_POPUP && a == POPUP_RETRY) {
            g_PopupCtrl->Destroy();
            g_HttpCtrl->reSendPacket();
        }
        if (type == MESS_POPUP && a == POPUP_NOTICE) g_PopupCtrl->Destroy();
    }
    std::vector<Message> Of(int type) const {
        std::vector<Message> out;
        for (const Message& m : messages)
            if (m.type == type) out.push_back(m);
        return out;
    }
    std::vector<Message> messages;
};

class NetEnv : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        for (const char* method : {"ShowToast", "ShowLog"}) {
            std::vector<std::string>* into = std::string(method) == "ShowToast" ? &toasts : &logs;
            pf::Host::get().provide(method, "([B)V", [into](const std::vector<pf::HostValue>& a) {
                into->push_back(a.empty() ? "" : a[0].bytes);
                return pf::HostValue::Void();
            });
        }
        pf::HttpClient::get().setSynchronous(true);
        g_Util = new CUtil();
        g_JniCtrl = new CJniCtrl();
        g_PopupCtrl = new CPopupCtrl();
        g_Proc = &screen;
        g_HttpCtrl = http = new CHttpCtrl();
    }
    void TearDown() override {
        pf::HttpClient::get().shutdown();
        pf::HttpClient::get().setTransport(nullptr);
        pf::HttpClient::get().setSynchronous(false);
        delete http;
        delete g_PopupCtrl;
        delete g_JniCtrl;
        delete g_Util;
        ResetGlobals();
        CHttpCtrl::SetServerUrl("");
        pf::Host::get().reset();
        RecordEnv::TearDown();
    }

    void Frame() {
        pf::HttpClient::get().dispatchResponses();
        if (!g_PopupCtrl->isPopCtrl()) http->Process();
        pf::AdvanceVirtualFrame(30);
    }
    // Frames until the queue is empty or a popup waits for the player; false after `limit`.
    bool RunUntilSettled(int limit = 60) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (http->packetCount == 0 || g_PopupCtrl->isPopCtrl()) return true;
        }
        return false;
    }
    // The player presses the top popup's button.
    void PressPopupButton() { g_PopupCtrl->Excute(0); }
    int TopPopupKind() const {
        return g_PopupCtrl->popupCount > 0 ? g_PopupCtrl->popups[g_PopupCtrl->popupCount - 1].kind
                                           : -1;
    }
    std::string TopPopupTitle() const {
        return g_PopupCtrl->popupCount > 0 ? g_PopupCtrl->popups[g_PopupCtrl->popupCount - 1].title
                                           : "";
    }

    Screen screen;
    CHttpCtrl* http = nullptr;
    std::vector<std::string> toasts;
    std::vector<std::string> logs;
};

// The members of a request body, or null when it is no JSON object.
inline Json::Value BodyMembers(const std::string& body) {
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(body, root, false) || !root.isObject()) return Json::Value();
    return root;
}

}  // namespace nettest
