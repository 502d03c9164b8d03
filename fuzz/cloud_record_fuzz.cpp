// Cloud records straight from the host into the bridge: the first byte picks the slot being
// loaded, the host's result and the language, the rest is the text. No text may crash it or
// write past a buffer, and what the game keeps must stay within its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "platform/log.h"
#include "util/util.h"

namespace {

void SetUp() {
    pf::SetLogQuiet(true);
    g_Util = new CUtil();
    g_JniCtrl = new CJniCtrl();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (SetUp(), true);
    (void)ready;
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    CJniCtrl& jni = *g_JniCtrl;
    g_Korean = (pick & 0x80) != 0;
    g_CurPlaySlot = 10;
    g_Coin = 10;

    jni.InitGooglePlayGameService();
    jni.signedIn = true;
    jni.Insert(CJniCtrl::OP_LOAD_CLOUD, pick & 1 ? 2 : 1, 0);
    jni.queueState[0] = CJniCtrl::OP_HANDED_OVER;
    jni.SendLoadResult((pick >> 1) & 3, reinterpret_cast<const char*>(data + 1),
                       static_cast<int>(size - 1));

    if (g_CurPlaySlot < 10 || g_CurPlaySlot > STAGE_COUNT) abort();
    if (g_Coin < 0 || g_Coin > COIN_MAX) abort();
    if (g_GameOption[0] > 1 || g_GameOption[2] > 1) abort();
    if (strnlen(jni.textBuf, sizeof jni.textBuf) >= sizeof jni.textBuf) abort();
    if (jni.cloudLen < 0 || jni.cloudLen >= CJniCtrl::CLOUD_LEN) abort();
    if (jni.queueCount < 0 || jni.queueCount > CJniCtrl::QUEUE_MAX) abort();
    return 0;
}
