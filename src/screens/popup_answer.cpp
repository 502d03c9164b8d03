/*
 * Turns popup events into actions for the screens: button ids are passed to the popup counted from
 * zero, and the kind of a confirmed popup decides whether to close it, resend a request or end the
 * app.
 */
#include "screens/popup_answer.h"

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "net/http_ctrl.h"
#include "platform/director.h"
#include "ui/popup_ctrl.h"

bool ForwardPopupButton(int id) {
    if (id < POPUP_BUTTON_FIRST || id > POPUP_BUTTON_LAST) return false;
    // An id in the range is consumed even when no popup controller exists to take it.
    if (g_PopupCtrl) g_PopupCtrl->Excute(id - POPUP_BUTTON_FIRST);
    return true;
}

void AnswerPopup(int kind, bool signOutEndsApp) {
    switch (kind) {
        case POPUP_RETRY:
            g_PopupCtrl->Destroy();
            g_HttpCtrl->reSendPacket();
            break;
        case POPUP_NOTICE:
            g_PopupCtrl->Destroy();
            break;
        case POPUP_UPDATE:
            g_JniCtrl->OpenSite(STORE_PAGE_URL);
            pf::Director::get().end();
            break;
        case POPUP_SIGNED_OUT:
            if (signOutEndsApp) pf::Director::get().end();
            break;
        case POPUP_FATAL:
            pf::Director::get().end();
            break;
        default:
            break;
    }
}
