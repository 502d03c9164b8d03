// The title's messages: control events by id, confirmed popups by kind, the end of a rewarded
// advertisement, the mouse wheel and a cloud load. Every other type and id is ignored.
#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "net/http_ctrl.h"
#include "platform/director.h"
#include "screens/popup_answer.h"
#include "title/title.h"
#include "ui/popup_ctrl.h"

// Routes each message sent to the title through a chain of tests, where the meaning of a, b and c
// depends on type. For a popup they are kind, value and answer, as CPopupCtrl::Excute sends them;
// for a control event a is the control's id. Every branch returns once it has acted, so only
// control events get as far as the switch.
void CTitle::SendMess(int type, int a, int b, int c) {
    if (type == MESS_AD_REWARD) {
        GrantAdReward();
        return;
    }
    // Has to stand before the general popup test, which would match it too and pass on neither the
    // stage in b nor the answer in c.
    if (type == MESS_POPUP && a == POPUP_RUN) {
        AnswerRun(b, c);
        return;
    }
    if (type == MESS_POPUP) {
        AnswerPopup(a, true);
        return;
    }
    if (type == MESS_WHEEL) {
        WheelSelectStage(a);
        return;
    }
    if (type == MESS_BRIDGE && a == MESS_BRIDGE_CLOUD_LOADED) {
        ShowSoundOption();
        return;
    }
    if (type != MESS_CONTROL) return;
    // A true result means the id has been taken, and the switch is skipped.
    if (ForwardPopupButton(a)) return;
    switch (a) {
        case ID_PLAY:
            CreateSelectStage();
            break;
        case ID_HELP:
            CreateHelp();
            break;
        case ID_SHOP:
            CreateShop();
            break;
        case ID_SHARE:
            Share();
            break;
        case ID_FREE_COINS:
        case ID_FREE_COINS_OLD:
        case ID_SHOP_AD:
            PlayFreeCoinAd();
            break;
        case ID_SOUND:
            ToggleSound();
            break;
        case ID_EXIT_YES:
            pf::Director::get().end();
            break;
        case ID_EXIT_NO:
            DestroyExit();
            break;
        case ID_SHOP_CLOSE:
            DestroyShop();
            break;
        case ID_SELECT_CLOSE:
            DestroySelectStage();
            break;
        case ID_HELP_CLOSE:
            DestroyHelp();
            break;
        case ID_SIGN_OUT:
            SignOut();
            break;
        default:
            break;
    }
}
