// CJniCtrl (g_JniCtrl): the system's side of the host activity. It wraps every call into the
// host (a missing method is skipped, as on a phone whose host lacks it), keeps what the host's
// callbacks report, decides the language and the screen size at start, drives the banner,
// full-screen and rewarded advertisements, and runs the queue of game-service operations that
// may only go out while the player is signed in.
//
// Index: start-up reads | sign-in | operation queue | advertisements | toasts, dialogs and other
// host calls | callbacks from the host | cloud slots and match rooms (their fields).
#pragma once

#include <cstdint>

constexpr int64_t FULL_AD_INTERVAL_FRAMES = 180000;

class CJniCtrl {
public:
    static constexpr int QUEUE_MAX = 20;
    static constexpr int SIGN_IN_WAIT_FRAMES = 200;  // FIXFRAME x 5, after the identity arrives
    static constexpr int READY_POLLS_MAX = 20;       // failed sign-in polls before giving up
    static constexpr int AD_LOAD_FRAMES = 200;       // a load request every 201 frames
    static constexpr int PHONE_INFO_LEN = 1024;
    static constexpr int TOAST_LEN = 100;  // also the site address and each dialog text
    // A shared text may carry a replay: the invitation and up to its 64 KB.
    static constexpr int SHARE_LEN = 66000;
    static constexpr int LOG_LEN = 400;
    static constexpr int TEXT_LEN = 100;
    static constexpr int CLOUD_LEN = 20480;
    static constexpr int PACKET_LEN = 20480;
    static constexpr int NET_BUFFER_LEN = 1000;

    // Operation kinds (queueType).
    enum OperationKind {
        OP_SAVE_CLOUD = 2,
        OP_LOAD_CLOUD = 3,
        OP_SHOW_ACHIEVEMENTS = 4,
        OP_UPDATE_ACHIEVEMENT = 5,
        OP_SHOW_LEADERBOARDS = 6,
        OP_UPDATE_LEADERBOARDS = 7,
        OP_OPEN_ROOM = 8,
        OP_GET_RANK = 9,
    };
    // Operation states (queueState); 0 and 1 both wait.
    enum OperationState {
        OP_WAITING = 1,
        OP_HANDED_OVER = 2,
        OP_FINISHED = 3,
        OP_FAILED = 4,
        OP_RECONNECTING = 5,
    };
    // "SetAdMob" codes.
    enum AdCode {
        AD_BANNER_HIDE = 0,
        AD_BANNER_SHOW = 1,
        AD_FULL_SHOW = 2,
        AD_FULL_LOAD = 4,
        AD_FULL_LOAD_FAILED = 5,
        AD_BANNER_MENU = 6,
    };

    CJniCtrl();

    // --- Start-up reads ---
    // Language from "PhoneInfoEng": g_Korean for "KR", "kr", "Ko", "ko" and "Kr" only.
    void GetPhoneInfo2();
    // Physical screen size from "PhoneSize", then the renderer's screen rate.
    void GetPhoneScreenInfo();
    // The player's game-service id and key from "PhoneInfo".
    void GetPhoneInfo();

    // --- Sign-in ---
    // "googleConnect"; the current operation waits for a reconnection.
    void GoogleLogin();
    // "LoadUserInfo", then idle.
    void LoadUserInfo();
    // Boot screen: 1 at once on English phones; else "ReadyGoogle" on every 40th frame, 0 on
    // the others.
    int CheckGoogleLogin();
    // Polls "GetUserNickName": 1 means signed in again, and the current operation runs again
    // after the post-sign-in wait. Returns 1.
    int GetUserNickName();

    // --- Operation queue ---
    int Insert(int kind, int arg, long long value);  // 0 when the queue is full
    void ShowAchieve();
    void UpdateAchieve(int achievement, int amount);
    void ShowLeaderBoard();
    void UpdateLeaderBoard();
    void StartMultyPlay();
    void GetUserRank(int board);
    // The queue's per-frame work; 1 while it keeps the screen busy, 0 with an empty queue.
    int Process();
    // Runs Process frame after frame, advancing g_ProcTimer, until the queue is empty; gives up
    // after FAST_PROCESS_MAX rounds, since an operation may wait for the host for ever.
    static constexpr int FAST_PROCESS_MAX = 10000;
    void FastProcess();
    // Empties the queue.
    void InitGooglePlayGameService();
    // The current operation waits again.
    void ReTry();

    // --- Advertisements ---
    void ShowBarBanner(bool show);
    // Banner layout: 1 normally, 6 while a confirmation or the pause menu is up.
    void SetAdmobBanner(int code);
    // Shows the loaded full-screen advertisement, if any; restarts the interval either way.
    void ShowFullBanner();
    // Every frame: asks for a full-screen advertisement every 201 frames until one is loaded.
    void CheckLoadFullBanner();
    bool CheckBannerTime() const { return framesSinceFullAd > FULL_AD_INTERVAL_FRAMES - 1; }
    // Rewarded video: the host answers startAD, then endAD (reward) or SkippAd.
    void AdCtrl();

    // --- Toasts, dialogs and other host calls (texts longer than their buffers are cut) ---
    void ShowToast(const char* text);
    void OpenSite(const char* url);
    void SendShare(const char* text);
    void ShowLog(const char* text);
    void Create_Dialog(int kind, const char* title, const char* text);
    void ExitGame();
    void SetFrame(int unused);  // "sendFrame" with 24
    int isInstallApp(int app);  // the host's answer, 0 when the method is missing
    int CheckInstall();
    bool isSinglePlay() const { return multiPlay == 0; }
    // Kept in the bridge's interface with nothing behind them on this host: achievements,
    // missions and install bonuses do nothing (the bonus is always 0). Nothing calls them.
    void CheckAchieve(int a, int b, int c) {}
    void ControlMission() {}
    int SetInstallBonus() { return 0; }
    void InitNetworkBuffer();
    // The unstable-network notice over the screen (white, size 20).
    void DrawBox();

    // --- Callbacks from the host (native side, main thread) ---
    void SendGooglInfo(const char* id, int idLen, const char* name, int nameLen);
    void SendConnectError();
    void LogOutState(int result);
    void SetLoadBanner(int loaded);
    void SendRankInfo(const char* text, int len);

    // --- Cloud slots and match rooms ---
    void SaveGoogle(int slot);
    void LoadGoogle(int slot);
    int MakeRoom();
    void LoadUserPhotoCtrl();

    // Fields, in the order the host side of the game knows them.
    bool cloudBusy;
    int queueCount;  // 0..QUEUE_MAX
    bool fullAdLoaded;
    int adLoadWait;  // frames since the last full-screen load request
    bool signedIn;
    int signInWait;  // frames waited after a sign-in, 0 when not waiting
    int queueArg[QUEUE_MAX];
    int queueState[QUEUE_MAX];
    int queueType[QUEUE_MAX];
    int64_t queueValue[QUEUE_MAX];
    int queuePos;
    int loadCursor;
    int64_t startTime;  // clock (ms) when the current operation started
    char textBuf[TEXT_LEN];
    char cloudData[CLOUD_LEN];
    char packetBuf[PACKET_LEN];
    char oppNick[TEXT_LEN];
    char myNick[TEXT_LEN];
    int inRoom;
    int matchState[6];
    int multiPlay;
    int rankValue[2];
    int connectState;  // 0 idle, 1 sign-in started, 2 signed in, waiting for the identity
    int readyRetry;
    int64_t framesSinceFullAd;
    int cloudLen;
    char netBuffer[2][NET_BUFFER_LEN];

private:
    // The queue is dropped: toast, message 500/6 to the current screen.
    void FailQueue();
    // After the operation at queuePos was handed over: the next one, or an empty queue.
    void NextOperation();
    void SetAdMob(int code);
};
