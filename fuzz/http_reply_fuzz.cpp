// Server replies straight into the game's client: the first byte picks the command in flight
// and whether the player is logged in, the rest is the reply. No input may crash it or write
// past a buffer, and the member scan must keep within each destination.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "net/http_ctrl.h"
#include "platform/log.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace {

void SetUp() {
    pf::SetLogQuiet(true);
    g_Util = new CUtil();
    g_JniCtrl = new CJniCtrl();
    g_PopupCtrl = new CPopupCtrl();
    g_HttpCtrl = new CHttpCtrl();
}

const char* const kRecords[] = {"CMD000", "CMD001", "CMD002", "CMD003", "CMD004", "CMDX"};
const char* const kMembers[] = {"result",    "game_code", "manage_type", "message",
                                "login_key", "user_data", "is_validate", "game_money"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (SetUp(), true);
    (void)ready;
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);

    CHttpCtrl& http = *g_HttpCtrl;
    http.InitPacket();
    http.userCode = pick & 0x80 ? 7 : 0;
    http.Insert(kRecords[(pick & 0x7F) % 6], nullptr, nullptr, 0);
    http.Process();  // the record goes out (no address: the popup) and is in flight
    strcpy(m_CurCmd, http.packet[0].cmd);
    while (g_PopupCtrl->isPopCtrl()) g_PopupCtrl->Destroy();
    httpCallback(reply);
    while (g_PopupCtrl->isPopCtrl()) g_PopupCtrl->Destroy();

    // The scan over the raw text, into heap buffers of exact sizes so that any overrun shows.
    for (const char* name : kMembers) {
        std::vector<char> dest(1 + pick % 24);
        const int at = CHttpCtrl::ParseFromString(dest.data(), dest.size(), reply.c_str(), name);
        if (strnlen(dest.data(), dest.size()) >= dest.size()) abort();
        if (at < 0 || static_cast<size_t>(at) >= reply.size() + 1) abort();
        if (at > 0 && reply[static_cast<size_t>(at) - 1] != ':') abort();
        CHttpCtrl::ParseFromInt(reply.c_str(), name);
    }
    if (strnlen(http.loginKey, sizeof http.loginKey) >= sizeof http.loginKey) abort();
    if (strnlen(http.gameCode, sizeof http.gameCode) >= sizeof http.gameCode) abort();
    if (strnlen(http.message, sizeof http.message) >= sizeof http.message) abort();
    return 0;
}
