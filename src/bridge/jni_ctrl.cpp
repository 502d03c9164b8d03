/*
 * Carries the game's requests to the host by method name and takes in what the host reports back.
 * Game-service requests go through a queue: Insert appends an entry and starts a sign-in if
 * needed, and Process works through the sign-in, a settling wait and then the entry at queuePos.
 * Cloud entries stay handed over until a result callback moves the queue on, while the other kinds
 * are finished as soon as their call returns. connectState, signInWait and the entry's state
 * together decide which step a frame takes. The queue is emptied as a whole, after its last entry
 * or on a failure.
 */
#include "bridge/jni_ctrl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/globals.h"
#include "core/process.h"
#include "platform/host.h"
#include "platform/log.h"
#include "render/graphics.h"
#include "text/font.h"
#include "text/text_copy.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace {

const char kNetworkToast[] = "Please Check Your Network";

// An empty result means the host lacks the method, which is not the same as an answer of 0:
// Process counts a 0 from "ReadyGoogle" as a failed poll, but not a missing method.
std::optional<pf::HostValue> Call(const char* name, const char* signature,
                                  const std::vector<pf::HostValue>& args = {}) {
    return pf::Host::get().call(name, signature, args);
}

// The text cut to a buffer of `limit` bytes (terminator included), as the host receives it.
std::string Bounded(const char* text, size_t limit) {
    // Sized for the longest of the ordinary texts, a log line. Only SendShare passes a larger
    // limit (66000) and takes the heap path below.
    char buffer[CJniCtrl::LOG_LEN];
    if (limit <= sizeof buffer) return std::string(buffer, CopyText(buffer, limit, text));
    // A shared replay: longer than any line, and rare.
    std::string big(limit, '\0');
    big.resize(CopyText(big.data(), limit, text));
    return big;
}

// The limit counts the terminator: a toast with its limit of 100 carries at most 99 bytes, which
// is 33 Hangul syllables at three bytes each in UTF-8.
void CallText(const char* name, const char* text, size_t limit) {
    Call(name, "([B)V", {pf::HostValue::Bytes(Bounded(text, limit))});
}

// A byte array of the host copied into dst of `size` bytes, zero-terminated, cut at a whole
// UTF-8 character.
void CopyBytes(char* dst, size_t size, const char* data, int len) {
    if (!data || len <= 0) {
        dst[0] = 0;
        return;
    }
    // The host gives a length, not a terminated text, so the bytes go through a string that ends
    // in a zero before CopyText reads them. A zero byte inside the data ends the text there.
    const std::string text(data, static_cast<size_t>(len));
    CopyText(dst, size, text.c_str());
}

// A host answer split as list data; false when the method is missing.
bool CallList(const char* name, _LISTDATA* list) {
    // Emptied first, so that without g_Util to parse the answer the caller still gets a valid list
    // of no fields, and Field answers "" for it.
    list->count = 0;
    list->fields = nullptr;
    const std::optional<pf::HostValue> answer = Call(name, "()[B");
    if (!answer) return false;
    char buffer[CJniCtrl::PHONE_INFO_LEN];
    const std::string& bytes = answer->bytes;
    CopyBytes(buffer, sizeof buffer, bytes.data(), static_cast<int>(bytes.size()));
    if (g_Util) g_Util->ParseListData(list, buffer, -1);
    return true;
}

// A field the host left out reads as "", which atoi turns into 0. The pointer belongs to the list,
// so callers compare, convert or copy it before FreeList.
const char* Field(const _LISTDATA& list, int index) {
    return index < list.count ? list.fields[index] : "";
}

void FreeList(_LISTDATA* list) {
    if (g_Util) g_Util->ParseListFree(list);
}

}  // namespace

// framesSinceFullAd starts at the full interval, so CheckBannerTime already holds at the start
// (180000 > 179999) and the first full-screen advertisement need not wait for it.
CJniCtrl::CJniCtrl()
    : cloudBusy(false),
      queueCount(0),
      fullAdLoaded(false),
      adLoadWait(0),
      signedIn(false),
      signInWait(0),
      queuePos(0),
      loadCursor(0),
      startTime(0),
      inRoom(0),
      multiPlay(0),
      connectState(0),
      readyRetry(0),
      framesSinceFullAd(FULL_AD_INTERVAL_FRAMES),
      cloudLen(0),
      oppScore(0),
      oppEndState(-1),
      oppLeft(false) {
    memset(queueArg, 0, sizeof queueArg);
    memset(queueState, 0, sizeof queueState);
    memset(queueType, 0, sizeof queueType);
    memset(queueValue, 0, sizeof queueValue);
    memset(textBuf, 0, sizeof textBuf);
    memset(cloudData, 0, sizeof cloudData);
    memset(packetBuf, 0, sizeof packetBuf);
    memset(oppNick, 0, sizeof oppNick);
    memset(myNick, 0, sizeof myNick);
    memset(matchState, 0, sizeof matchState);
    memset(rankValue, 0, sizeof rankValue);
    memset(netBuffer, 0, sizeof netBuffer);
    memset(matchOffer, 0, sizeof matchOffer);
}

// --- Start-up reads ---

void CJniCtrl::GetPhoneInfo2() {
    _LISTDATA list;
    if (CallList("PhoneInfoEng", &list)) {
        // Exactly these spellings: "KO" is not among them.
        static const char* const kKorean[] = {"KR", "kr", "Ko", "ko", "Kr"};
        // Once the host has the method, an empty answer means English; without the method g_Korean
        // keeps the value it had.
        const char* code = Field(list, 0);
        g_Korean = false;
        for (const char* k : kKorean) g_Korean = g_Korean || strcmp(code, k) == 0;
        pf::LogVerbose(g_Korean ? "IN KOR" : "IN ENG");
        FreeList(&list);
    }
    pf::LogVerbose("IN GetPhoneInfo2");
}

void CJniCtrl::GetPhoneScreenInfo() {
    pf::LogVerbose("IN PHONE SIZE");
    _LISTDATA list;
    if (CallList("PhoneSize", &list)) {
        const int w = atoi(Field(list, 0));
        const int h = atoi(Field(list, 1));
        // A host that answers nonsense keeps the design size rather than dividing by zero.
        if (w > 0 && h > 0) {
            EMUL_WIDTH = w;
            EMUL_HEIGHT = h;
        }
        FreeList(&list);
    }
    // Runs even when the host gave no usable size, so the renderer's rate is set from whatever
    // EMUL_WIDTH and EMUL_HEIGHT now hold.
    if (g_Grp) g_Grp->SetScreenRate();
}

void CJniCtrl::GetPhoneInfo() {
    // Cleared before the call, so a host without "PhoneInfo" leaves both empty instead of keeping
    // earlier values.
    memset(g_GoogleId, 0, sizeof g_GoogleId);
    memset(g_GoogleKey, 0, sizeof g_GoogleKey);
    _LISTDATA list;
    if (!CallList("PhoneInfo", &list)) return;
    CopyText(g_GoogleId, sizeof g_GoogleId, Field(list, 0));
    CopyText(g_GoogleKey, sizeof g_GoogleKey, Field(list, 1));
    FreeList(&list);
}

// --- Sign-in ---

void CJniCtrl::GoogleLogin() {
    Call("googleConnect", "()V");
    // This state is above OP_WAITING, so Process holds the queue at this entry until
    // GetUserNickName or ReTry sets it back to waiting; the same operation then runs again from
    // its start.
    queueState[queuePos] = OP_RECONNECTING;
}

void CJniCtrl::LoadUserInfo() {
    Call("LoadUserInfo", "()V");
    // Leaving state 2 is what lets Process begin counting signInWait, which the successful poll
    // had already set to 1.
    connectState = 0;
}

int CJniCtrl::CheckGoogleLogin() {
    if (!g_Korean) return 1;
    // A 0 here can mean "not asked on this frame" as well as "not ready", so the caller has to
    // keep calling while g_ProcTimer advances.
    if (g_ProcTimer % FIXFRAME != 0) return 0;
    const std::optional<pf::HostValue> answer = Call("ReadyGoogle", "()I");
    return answer ? static_cast<int>(answer->i) : 0;
}

int CJniCtrl::GetUserNickName() {
    const std::optional<pf::HostValue> answer = Call("GetUserNickName", "()I");
    if (answer && answer->i == 1) {
        // The entry that met the lost connection is made ready again, but signInWait holds it back
        // for the same settling time as after a first sign-in.
        queueState[queuePos] = OP_WAITING;
        signedIn = true;
        signInWait = 1;
    }
    return 1;
}

// --- Operation queue ---

int CJniCtrl::Insert(int kind, int arg, long long value) {
    // Finished entries keep their places until the whole queue is emptied, so the limit covers
    // everything inserted since then, not just what still waits.
    if (queueCount >= QUEUE_MAX) {
        pf::Log("bridge: game-service queue full, operation %d dropped", kind);
        return 0;
    }
    queueType[queueCount] = kind;
    queueArg[queueCount] = arg;
    queueValue[queueCount] = value;
    queueState[queueCount] = OP_WAITING;
    ++queueCount;
    // signedIn turns true only when the settling wait is over, so an entry added earlier asks for
    // the sign-in again and puts connectState back to 1, even from 2.
    if (!signedIn) {
        Call("googleConnect", "()V");
        connectState = 1;
    }
    return 1;
}

void CJniCtrl::ShowAchieve() {
    Insert(OP_SHOW_ACHIEVEMENTS, 0, 0);
}

void CJniCtrl::UpdateAchieve(int achievement, int amount) {
    Insert(OP_UPDATE_ACHIEVEMENT, achievement, amount);
}

void CJniCtrl::ShowLeaderBoard() {
    Insert(OP_SHOW_LEADERBOARDS, 0, 0);
}

void CJniCtrl::UpdateLeaderBoard() {
    Insert(OP_UPDATE_LEADERBOARDS, 0, 0);
}

void CJniCtrl::StartMultyPlay() {
    Insert(OP_OPEN_ROOM, 0, 0);
}

void CJniCtrl::GetUserRank(int board) {
    Insert(OP_GET_RANK, board, 0);
}

int CJniCtrl::Process() {
    if (queueCount == 0) return 0;

    // After the identity arrived the service needs a moment before it takes requests.
    if (signInWait >= 1 && connectState == 0) {
        // Counts calls, not time: from 1, the 200th call finds 200 and ends the wait, and the
        // queue's operation goes out on the call after it.
        if (signInWait++ >= SIGN_IN_WAIT_FRAMES) {
            signInWait = 0;
            signedIn = true;
        }
        return 1;
    }

    if (connectState == 1 || connectState == 2) {
        // The host is asked once in FIXFRAME frames; the frames between only report that the queue
        // is busy.
        if (g_ProcTimer % FIXFRAME != 0) return 1;
        const std::optional<pf::HostValue> answer = Call("ReadyGoogle", "()I");
        if (!answer) return 1;
        if (answer->i == 1) {
            // In state 2 the host's SendGooglInfo ends the wait.
            if (connectState == 1) {
                // The poll only shows that the sign-in succeeded. signInWait is armed here but
                // does not count while connectState is 2, since the wait above needs state 0,
                // which LoadUserInfo sets.
                queueState[queuePos] = OP_WAITING;
                signInWait = 1;
                connectState = 2;
                readyRetry = 0;
            }
        } else if (answer->i == 3) {
            // Answer 3 gives up at once, without using up the remaining polls.
            FailQueue();
        } else if (readyRetry++ >= READY_POLLS_MAX - 1) {
            // The counter is compared before it grows, so the 20th not-ready answer fails the
            // queue: it then holds 19, which is READY_POLLS_MAX - 1.
            FailQueue();
        }
        return 1;
    }

    const int pos = queuePos;
    if (queueState[pos] > OP_WAITING) return 1;  // the host has not answered yet
    if (queueState[pos] == OP_WAITING) {
        // Marked before the call goes out, because a host without the cloud method makes
        // SaveGoogle or LoadGoogle report a failure from inside the call. The result callbacks
        // accept a result only for a handed-over entry; otherwise they would ignore it and the
        // queue would stay here.
        queueState[pos] = OP_HANDED_OVER;
        startTime = g_Util ? g_Util->_TimeGetTime() : 0;
    }
    switch (queueType[pos]) {
        case OP_SAVE_CLOUD:
            // A failure reported inside this call has already emptied the queue, so the entry must
            // not be touched or marked finished afterwards.
            SaveGoogle(queueArg[pos]);
            return 1;  // the result callback moves the queue on
        case OP_LOAD_CLOUD:
            LoadGoogle(queueArg[pos]);
            return 1;
        case OP_SHOW_ACHIEVEMENTS:
            Call("SendShowAchievement", "()V");
            break;
        case OP_UPDATE_ACHIEVEMENT:
            Call("SendUpdateAchieve", "(II)V",
                 {pf::HostValue::Int(queueArg[pos]), pf::HostValue::Int(queueValue[pos])});
            break;
        case OP_SHOW_LEADERBOARDS:
            Call("SendShowLeaderBoard", "()V");
            break;
        case OP_UPDATE_LEADERBOARDS:
            Call("SendUpdateLeaderBoard", "(JJJJ)V",
                 {pf::HostValue::Int(0), pf::HostValue::Int(0), pf::HostValue::Int(0),
                  pf::HostValue::Int(0)});
            break;
        case OP_OPEN_ROOM:
            MakeRoom();
            break;
        case OP_GET_RANK:
            Call("SendGetRank", "(I)V", {pf::HostValue::Int(queueArg[pos])});
            break;
        default:
            // Nothing would ever finish it; let the rest of the queue run.
            pf::Log("bridge: unknown game-service operation %d skipped", queueType[pos]);
            break;
    }
    // Reached by the kinds that expect no result: the entry is done as soon as the host was
    // called, whether or not the host has the method.
    queueState[pos] = OP_FINISHED;
    NextOperation();
    return 1;
}

// Also called by the cloud result handling once its entry is finished. With two entries queuePos
// goes 0, 1, 2, and at 2 the queue is emptied, which also clears cloudBusy.
void CJniCtrl::NextOperation() {
    ++queuePos;
    if (queuePos >= queueCount) InitGooglePlayGameService();
}

void CJniCtrl::FastProcess() {
    for (int i = 0; i < FAST_PROCESS_MAX && queueCount > 0; ++i) {
        Process();
        // Process polls the sign-in only when the timer is a multiple of FIXFRAME, so the timer
        // has to move here as it would from frame to frame. It runs 0 to 65535 and then starts
        // again at 0.
        g_ProcTimer = g_ProcTimer > 65534 ? 0 : g_ProcTimer + 1;
    }
}

// signedIn and connectState are kept, so a later request of a signed-in player goes out without a
// new sign-in. queueType and queueValue need no clearing, since Insert writes all four arrays of
// an entry.
void CJniCtrl::InitGooglePlayGameService() {
    queuePos = 0;
    queueCount = 0;
    startTime = 0;
    signInWait = 0;
    readyRetry = 0;
    cloudBusy = false;
    memset(queueArg, 0, sizeof queueArg);
    memset(queueState, 0, sizeof queueState);
}

void CJniCtrl::ReTry() {
    queueState[queuePos] = OP_WAITING;
}

void CJniCtrl::FailQueue() {
    InitGooglePlayGameService();
    // Emptying the queue does not touch the sign-in state, so it is set to idle here; otherwise
    // the next entry of a signed-in player would go back to polling.
    connectState = 0;
    ShowToast(kNetworkToast);
    if (g_Proc) g_Proc->SendMess(MESS_BRIDGE, MESS_BRIDGE_NETWORK_ERROR, 0, 0);
}

// --- Advertisements ---

void CJniCtrl::SetAdMob(int code) {
    Call("SetAdMob", "(I)V", {pf::HostValue::Int(code)});
}

void CJniCtrl::ShowBarBanner(bool show) {
    SetAdMob(show ? AD_BANNER_SHOW : AD_BANNER_HIDE);
}

void CJniCtrl::SetAdmobBanner(int code) {
    // The layout is remembered in g_BannerState; ShowBarBanner sends its code without changing
    // that.
    g_BannerState = code;
    SetAdMob(code);
}

void CJniCtrl::ShowFullBanner() {
    if (fullAdLoaded) SetAdMob(AD_FULL_SHOW);
    // Cleared whether or not one was shown, so CheckLoadFullBanner starts asking for the next
    // advertisement.
    fullAdLoaded = false;
    framesSinceFullAd = 0;
}

void CJniCtrl::CheckLoadFullBanner() {
    if (fullAdLoaded) return;
    // Counting from 0, 200 calls raise the counter to 200 and the 201st sends the request and
    // starts over. While an advertisement is loaded the counter stands still.
    if (adLoadWait >= AD_LOAD_FRAMES) {
        SetAdMob(AD_FULL_LOAD);
        adLoadWait = 0;
    } else {
        ++adLoadWait;
    }
}

void CJniCtrl::AdCtrl() {
    Call("PlayUnityAd", "()V");
}

// --- Toasts, dialogs and other host calls ---

void CJniCtrl::ShowToast(const char* text) {
    CallText("ShowToast", text, TOAST_LEN);
}

void CJniCtrl::OpenSite(const char* url) {
    CallText("OpenSite", url, TOAST_LEN);
}

void CJniCtrl::SendShare(const char* text) {
    CallText("ShowShare", text, SHARE_LEN);
}

void CJniCtrl::ShowLog(const char* text) {
    CallText("ShowLog", text, LOG_LEN);
}

void CJniCtrl::Create_Dialog(int kind, const char* title, const char* text) {
    Call("CreateDialog", "(I[B[B)V",
         {pf::HostValue::Int(kind), pf::HostValue::Bytes(Bounded(title, TEXT_LEN)),
          pf::HostValue::Bytes(Bounded(text, TEXT_LEN))});
}

void CJniCtrl::ExitGame() {
    Call("ExitGame", "(I)V", {pf::HostValue::Int(0)});
}

void CJniCtrl::SetFrame(int) {
    Call("sendFrame", "(I)V", {pf::HostValue::Int(24)});
}

int CJniCtrl::isInstallApp(int app) {
    const std::optional<pf::HostValue> answer =
        Call("InstallCheck", "(I)I", {pf::HostValue::Int(app)});
    return answer ? static_cast<int>(answer->i) : 0;
}

int CJniCtrl::CheckInstall() {
    Call("CheckInstall2", "()V");
    return 0;
}

void CJniCtrl::InitNetworkBuffer() {
    memset(netBuffer, 0, sizeof netBuffer);
}

void CJniCtrl::DrawBox() {
    if (!g_Font) return;
    g_Font->SetSize(20);
    g_Font->DrawText(g_Korean ? "네트웍이 불안합니다. 다시 접속합니다."
                              : "The network is unstable. Connecting again.",
                     295, 569, 1, 255, 255, 255, 255);
    g_Font->DrawText(g_Korean ? "아무곳이나 터치하세요!" : "Touch anywhere!", 300, 594, 1, 255, 255,
                     255, 255);
}

// --- Callbacks from the host ---

void CJniCtrl::SendGooglInfo(const char* id, int idLen, const char* name, int nameLen) {
    // The identity is stored before LoadUserInfo ends the wait for it, so operations that run
    // afterwards find it in place.
    CopyBytes(g_GoogleId, sizeof g_GoogleId, id, idLen);
    CopyBytes(g_GoogleNick, sizeof g_GoogleNick, name, nameLen);
    LoadUserInfo();
}

void CJniCtrl::SendConnectError() {
    FailQueue();
}

void CJniCtrl::LogOutState(int result) {
    if (!g_PopupCtrl) return;
    if (result == 1) {
        // Kind 3 shows its caption as the body; its button ends the app on the title.
        g_PopupCtrl->Create(
            POPUP_SIGNED_OUT, g_Korean ? "로그아웃" : "Sign out", "",
            g_Korean ? "로그 아웃에 성공하셨습니다! \r\n\r\n게임을 다시 실행시켜 주세요"
                     : "You are signed out!\r\n\r\nPlease start the game again.",
            CPopupCtrl::LAYOUT_ONE_BUTTON, 320, 569, 480, 200, 255, 255, 255, 24, 0);
        return;
    }
    // Only Korean phones sign in at start; an English player is signed in only after a
    // game-service request of this run did it, and otherwise has nothing to sign out of.
    const char* text = "구글계정 로그아웃중에 문제가 발생하였습니다.<R>잠시후 다시 시도해주세요";
    if (!g_Korean && signedIn) {
        text = "Signing out of Google failed.<R>Please try again later.";
    } else if (!g_Korean) {
        text = "You are not signed in to<R>Google Play Games.";
    }
    g_PopupCtrl->Create(POPUP_NOTICE, g_Korean ? "로그아웃" : "Sign out", text, "",
                        CPopupCtrl::LAYOUT_ONE_BUTTON, 320, 569, 480, 200, 255, 255, 255, 24, 0);
}

void CJniCtrl::SetLoadBanner(int loaded) {
    fullAdLoaded = loaded != 0;
    // The host is told of the failed load, but no new load is asked for here; with the flag false,
    // CheckLoadFullBanner does that at its own pace.
    if (!fullAdLoaded) SetAdMob(AD_FULL_LOAD_FAILED);
}

void CJniCtrl::SendRankInfo(const char* text, int len) {
    char buffer[PHONE_INFO_LEN];
    CopyBytes(buffer, sizeof buffer, text, len);
    if (!g_Util) return;
    _LISTDATA list = {0, nullptr};
    g_Util->ParseListData(&list, buffer, -1);
    // The fields are the board, one that is not used, and the value: "1;7;300;" sets rankValue[1]
    // to 300. A shorter answer or a board other than 0 or 1 leaves the stored ranks unchanged.
    if (list.count >= 3) {
        const int board = atoi(list.fields[0]);
        if (board >= 0 && board < 2) rankValue[board] = atoi(list.fields[2]);
    }
    g_Util->ParseListFree(&list);
}
