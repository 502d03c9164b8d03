// The server commands: the records they queue and what the game does with each reply.
#include <climits>
#include <cstdio>
#include <string>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "net/http_ctrl.h"
#include "platform/log.h"
#include "text/text_copy.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace {

constexpr char kPackageName[] = "vorel.games.tamble";
constexpr char kVersion[] = "1.0.5";
constexpr char kDailyLimitToast[] = "보석 획득 제한 3000 일일 보석 획득량을 초과하였습니다.";
constexpr char kDailyLimitToastEnglish[] =
    "Daily limit of 3000 coins reached. You cannot earn more today.";

// Results of the add-points reply.
constexpr int kDailyLimit = 3;
constexpr int kSignedInElsewhere = 8;

// Update check modes.
constexpr int kManagePlay = 0;
constexpr int kManageUpdate = 1;
constexpr int kManageNotice = 2;
constexpr int kManageMaintenance = 3;

// Every popup of the commands: one button, centred, 480 x 200, text size 24.
void Popup(int kind, const char* title, const char* text) {
    if (!g_PopupCtrl) {
        pf::Log("server: popup %d (%s) with no popup control", kind, title);
        return;
    }
    g_PopupCtrl->Create(kind, title, text, "", CPopupCtrl::LAYOUT_ONE_BUTTON, 320, 569, 480, 200,
                        255, 255, 255, 24, 0);
}

const char* ByLanguage(const char* korean, const char* english) {
    return g_Korean ? korean : english;
}

// Only the return value matters, so one byte is enough for the copy; a result above 0 is taken to
// mean that the member is there.
bool Has(const char* reply, const char* name) {
    char unused[1];
    return CHttpCtrl::ParseFromString(unused, sizeof unused, reply, name) > 0;
}

// A reply that lacks a member its result promises breaks the protocol: the network popup
// offers the resend instead of acting on zeros.
bool HasAll(const char* reply, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (!Has(reply, name)) {
            pf::Log("server reply of %s without %s", m_CurCmd, name);
            return false;
        }
    }
    return true;
}

void SendToScreen(int type, int a) {
    if (g_Proc) g_Proc->SendMess(type, a, 0, 0);
}

}  // namespace

// --- Requests ---

void CHttpCtrl::SendUpdate() {
    Append("CMD000", {{"cmd", "cmd000"}, {"package_name", kPackageName}, {"version", kVersion}});
}

void CHttpCtrl::SendLogin() {
    Append("CMD001", {{"cmd", "cmd001"},
                      {"game_code", gameCode},
                      {"sns_key", g_GoogleKey},
                      {"account", g_GoogleId}});
}

void CHttpCtrl::SendCheckCoin() {
    // The server knows no balance of user code 0.
    if (userCode == 0) return;
    const std::string user = std::to_string(userCode);
    Append("CMD002", {{"cmd", "cmd002"}, {"game_code", gameCode}, {"user_code", user.c_str()}});
}

void CHttpCtrl::SendAddPoint(int amount, const char* note) {
    if (userCode == 0) {
        // Sent now it would carry user code 0, which the server refuses for good; the login
        // sends the sum instead.
        heldAmount += amount;
        // A flag of its own, because held changes can cancel out: +50 and then -50 leave a sum of
        // 0 that is still sent.
        holding = true;
        // Each held change replaces the note, so the sum goes out under the note of the last one.
        CopyText(heldNote, sizeof heldNote, note);
        pf::Log("coin change %d held until the login", amount);
        return;
    }
    const std::string user = std::to_string(userCode);
    const std::string change = std::to_string(amount);
    Append("CMD003", {{"cmd", "cmd003"},
                      {"login_key", loginKey},
                      {"game_code", gameCode},
                      {"user_code", user.c_str()},
                      {"amount", change.c_str()},
                      {"user_data", note ? note : ""}});
}

void CHttpCtrl::SendHeldPoints() {
    if (!holding) return;
    // The flag and the sum are cleared before SendAddPoint runs, as it sets both again when
    // userCode is still 0; clearing them afterwards would drop the change.
    holding = false;
    // The changes are summed in a wider type and brought into the int range here, because
    // SendAddPoint takes an int.
    const long long sum = heldAmount < INT_MIN   ? INT_MIN
                          : heldAmount > INT_MAX ? INT_MAX
                                                 : heldAmount;
    heldAmount = 0;
    // The login just set the balance the server had before the held change; show it with the
    // change, as the server will have it once the change is taken.
    const long long coins = static_cast<long long>(g_Coin) + sum;
    // With a balance of 100 from the login and a held change of -30 the player sees 70. The sum is
    // made in long long, so it cannot wrap before it is limited.
    g_Coin = static_cast<int>(coins < INT_MIN ? INT_MIN : coins > INT_MAX ? INT_MAX : coins);
    SendAddPoint(static_cast<int>(sum), heldNote);
}

void CHttpCtrl::SendRegistGCM() {
    Append("CMD004", {{"reg_id", regId}});
}

void CHttpCtrl::SendControlMessage(int messageNumber) {
    const std::string number = std::to_string(messageNumber);
    // The message number is itself the member's name: message 7 is sent as member "7" with regId
    // as its value.
    Append("CMDMESS", {{number.c_str(), regId}});
}

// --- Replies ---

int CHttpCtrl::ReplyUpdate(const char* reply) {
    if (!HasAll(reply, {"result"})) return RESULT_PROTOCOL_BROKEN;
    const int result = ParseFromInt(reply, "result");
    // Only an accepted reply must carry these two; a refusal may come with the result alone.
    if (result == RESULT_OK && !HasAll(reply, {"game_code", "manage_type"}))
        return RESULT_PROTOCOL_BROKEN;
    ParseFromString(gameCode, reply, "game_code");
    manageType = ParseFromInt(reply, "manage_type");
    ParseFromString(message, reply, "message");
    ParseFromString(marketUrl, reply, "market_url");

    if (result != RESULT_OK) {
        Popup(POPUP_FATAL, ByLanguage("점검중", "WORKING"), message);
        // RESULT_OK means that the reply has been dealt with, not that the server agreed: the
        // popup is the whole answer to a refusal.
        return RESULT_OK;
    }
    switch (manageType) {
        case kManagePlay:
            // Only this mode goes on to the login from here. The three others stop at a popup, and
            // an unknown mode does nothing.
            SendLogin();
            break;
        case kManageUpdate:
            Popup(POPUP_UPDATE, ByLanguage("업데이트", "UPDATE"),
                  ByLanguage("새로운 버젼이 출시되어 마켓으로 이동합니다!",
                             "New Version Updated! Go to Makert!"));
            break;
        case kManageNotice:
            Popup(POPUP_NOTICE, ByLanguage("공지", "NOTICE"), message);
            break;
        case kManageMaintenance:
            Popup(POPUP_FATAL, ByLanguage("점검중", "WORKING"), message);
            break;
        default:
            break;
    }
    return RESULT_OK;
}

int CHttpCtrl::ReplyLogin(const char* reply) {
    if (!HasAll(reply, {"result"})) return RESULT_PROTOCOL_BROKEN;
    const int result = ParseFromInt(reply, "result");
    // As with the update check, a refusal ends in a popup that shows the server's number, and the
    // reply counts as handled. The user code, coins and login key stay untouched.
    if (result != RESULT_OK) {
        char text[100];
        snprintf(text, sizeof text,
                 ByLanguage("접속에 오류가 생겼습니다. (%d)", "CANNOT LOGIN (%d)"), result);
        Popup(POPUP_FATAL, ByLanguage("접속", "Login"), text);
        return RESULT_OK;
    }
    // Checked before anything is stored, so a reply with a member missing does not leave a
    // half-made login behind.
    if (!HasAll(reply, {"user_code", "game_money", "login_key"})) return RESULT_PROTOCOL_BROKEN;
    userCode = ParseFromInt(reply, "user_code");
    g_Coin = ParseFromInt(reply, "game_money");
    ParseFromString(loginKey, reply, "login_key");

    char userData[PACKET_VALUE_LEN];
    // The user data is optional: when it is absent or empty, g_CurPlaySlot keeps its value.
    if (ParseFromString(userData, reply, "user_data") && userData[0]) {
        if (g_Util) {
            _LISTDATA list = {0, nullptr};
            g_Util->ParseListData(&list, userData, -1);
            g_CurPlaySlot = g_Util->GetParseValue(&list, 1);
            g_Util->ParseListFree(&list);
        } else {
            pf::Log("server: user data left unread without the utilities");
        }
    }
    // Comes last because it needs the new user code and login key, and because it adds the held
    // sum to the g_Coin set above; done earlier, the reply's balance would overwrite that sum.
    SendHeldPoints();
    return RESULT_OK;
}

int CHttpCtrl::ReplyCheckCoin(const char* reply) {
    if (!HasAll(reply, {"result"})) return RESULT_PROTOCOL_BROKEN;
    const int result = ParseFromInt(reply, "result");
    if (result == RESULT_OK) {
        if (!HasAll(reply, {"game_money"})) return RESULT_PROTOCOL_BROKEN;
        g_Coin = ParseFromInt(reply, "game_money");
        return RESULT_OK;
    }
    // These two go back to the caller as failures; any other refusal is logged and counts as
    // handled.
    if (result == RESULT_SERVER_ERROR || result == RESULT_PROTOCOL_BROKEN) return result;
    // The balance is only shown; asking again gets the same answer, and a record left in flight
    // would hold back every coin change queued behind it.
    pf::Log("coin check refused (%d)", result);
    return RESULT_OK;
}

int CHttpCtrl::ReplyAddPoint(const char* reply) {
    if (!HasAll(reply, {"result"})) return RESULT_PROTOCOL_BROKEN;
    const int result = ParseFromInt(reply, "result");
    // Returns RESULT_OK where the change is settled, which includes the daily limit, and the
    // server's own result otherwise.
    switch (result) {
        case RESULT_OK:
            SendToScreen(MESS_ADD_POINT, 0);
            return RESULT_OK;
        case kDailyLimit:
            // The last argument tells the screen how it went: 0 for a change taken, 1 for the
            // daily limit.
            SendToScreen(MESS_ADD_POINT, 1);
            // Asks for the balance the server really holds, which ReplyCheckCoin then puts into
            // g_Coin.
            SendCheckCoin();
            if (g_JniCtrl)
                g_JniCtrl->ShowToast(ByLanguage(kDailyLimitToast, kDailyLimitToastEnglish));
            return RESULT_OK;
        case kSignedInElsewhere:
            Popup(POPUP_FATAL, ByLanguage("계정", "Account"),
                  ByLanguage("중복 로그인이 감지 되었습니다. 게임을 종료합니다. ",
                             "The same acount is Logged. Exit Game. "));
            return kSignedInElsewhere;
        case RESULT_SERVER_ERROR:
        case RESULT_PROTOCOL_BROKEN:
            return result;  // OnResult shows the network popup
        default:
            // A result not listed here brings up the network popup directly, while the two above
            // leave that to OnResult.
            ShowNetworkPopup();
            return result;
    }
}

// Nothing in the reply is used, so the registration counts as handled whatever the server answers.
int CHttpCtrl::ReplyRegistGCM(const char*) {
    return RESULT_OK;
}
