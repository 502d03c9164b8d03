#include "bridge/jni_ctrl.h"

#include <cstring>

#include "platform/director.h"
#include "platform/host.h"
#include "platform/log.h"
#include "render/graphics.h"
#include "shell/globals.h"

namespace {

// The text a host method returns, or nullptr-like empty optional when the method is missing.
bool CallBytes(const char* name, std::string* out) {
    auto result = pf::Host::get().call(name, "()[B");
    if (!result) return false;
    *out = result->bytes;
    return true;
}

void CallText(const char* name, const char* text) {
    pf::Host::get().call(name, "([B)V", {pf::HostValue::Bytes(text ? text : "")});
}

}  // namespace

std::string ListField(const std::string& text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t end = text.find(';', start);
        if (end == std::string::npos) return {};
        start = end + 1;
    }
    const size_t end = text.find(';', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CJniCtrl::CJniCtrl()
    : cloudBusy(false),
      queueCount(0),
      connectState(0),
      framesSinceFullAd(FULL_AD_INTERVAL_FRAMES),
      multiPlay(0) {}

void CJniCtrl::GetPhoneInfo2() {
    std::string info;
    if (CallBytes("PhoneInfoEng", &info)) {
        const std::string code = ListField(info, 0);
        g_Korean = code == "KR" || code == "kr" || code == "Ko" || code == "ko" || code == "Kr";
        pf::Log(g_Korean ? "IN KOR" : "IN ENG");
    }
    pf::Log("IN GetPhoneInfo2");
}

void CJniCtrl::GetPhoneScreenInfo() {
    pf::Log("IN PHONE SIZE");
    std::string size;
    if (CallBytes("PhoneSize", &size)) {
        const int w = atoi(ListField(size, 0).c_str());
        const int h = atoi(ListField(size, 1).c_str());
        // A host that answers nonsense keeps the design size rather than dividing by zero.
        if (w > 0 && h > 0) {
            EMUL_WIDTH = w;
            EMUL_HEIGHT = h;
        }
    }
    if (g_Grp) g_Grp->SetScreenRate();
}

void CJniCtrl::GetPhoneInfo() {
    memset(g_GoogleId, 0, sizeof g_GoogleId);
    memset(g_GoogleKey, 0, sizeof g_GoogleKey);
    std::string info;
    if (!CallBytes("PhoneInfo", &info)) return;
    strncpy(g_GoogleId, ListField(info, 0).c_str(), sizeof g_GoogleId - 1);
    strncpy(g_GoogleKey, ListField(info, 1).c_str(), sizeof g_GoogleKey - 1);
}

bool CJniCtrl::Process() {
    return queueCount > 0 || cloudBusy;
}

void CJniCtrl::CheckLoadFullBanner() {}

void CJniCtrl::LoadUserPhotoCtrl() {}

void CJniCtrl::ShowLog(const char* text) {
    CallText("ShowLog", text);
}

void CJniCtrl::ExitGame() {
    pf::Host::get().call("ExitGame", "(I)V", {pf::HostValue::Int(0)});
}
