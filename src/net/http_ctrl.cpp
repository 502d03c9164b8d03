#include "net/http_ctrl.h"

#include "shell/globals.h"

void CHttpCtrl::SendCheckCoin() {
    // Only Korean phones keep their balance on the server.
    if (g_Korean) ++checkCoinRequests;
}

void CHttpCtrl::reSendPacket() {}
