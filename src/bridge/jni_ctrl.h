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

struct _LISTDATA;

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

    // --- Cloud save slots (jni_cloud.cpp) ---
    // Slot indices of g_UpLoadFileName.
    enum CloudSlot {
        SLOT_DATA = 1,         // the game data record
        SLOT_UPLOAD_INFO = 2,  // the upload date record
        SLOT_END_DOWNLOAD = 3,
        SLOT_UPLOAD_INFO_CLEAR = 4,
        SLOT_COUNT = 5,
    };
    // Queue entries; each marks a cloud exchange under way. The host starts them through
    // DialogMess and Native_LoadUploadInfo.
    void SaveData();            // save 1
    void LoadData();            // load 1
    void SaveUploadInfo();      // save 2
    void LoadUploadInfo();      // load 2
    void DownLoadUploadFile();  // load 1, then save 3
    void WriteLocal();          // removes the local "data", then save 1 and save 4
    // Record building into cloudData at cloudLen, each value followed by ';'. A value that does
    // not fit is refused whole with a log line, so a record is never cut inside a field.
    void InitBuff();
    void SaveInt(int value);
    void SaveShort(short value);
    void SaveLongLong(long long value);
    void SaveChar(const char* text);
    // The number in the field at loadCursor (0 past the last field or for no number; values
    // beyond the type saturate), then the cursor moves on.
    int LoadInt(_LISTDATA* list);
    long long LoadLongLong(_LISTDATA* list);
    // "SaveGoogle" and "LoadGoogle" by slot name.
    void SaveGoogle(const char* name, const char* text);
    void LoadGoogle(const char* name);
    // The text of `size` bytes now in cloudData, for the current operation's slot; nothingStored:
    // the slot does not exist.
    void AnalyzeLoadData(int size, bool nothingStored);
    // Host callbacks. Results: 0 failed, 1 done, 2 nothing stored (load only), 3 connection
    // lost. A result with no cloud operation handed to the host is ignored.
    void SendSaveResult(int result);
    void SendLoadResult(int result, const char* data, int len);
    // Dialog 3 answered yes: load the game data; dialog 2 answered yes: upload.
    void DialogMess(int kind, int answer);
    void Recv_DialogMess(int kind, int answer) { DialogMess(kind, answer); }
    // The same by slot index of g_UpLoadFileName.
    void SaveGoogle(int slot);
    void LoadGoogle(int slot);

    // --- Match rooms (jni_match.cpp) ---
    static constexpr int NICK_SHOWN_CHARS = 12;   // longer nicknames end in "..."
    static constexpr int PHOTO_WAIT_FRAMES = 80;  // FIXFRAME x 2
    static constexpr int PHOTO_LOADED = 1000;
    static constexpr int RECV_PACKET_LEN = 2048;
    enum MatchCounter {
        MATCH_MY_PHOTO = 0,
        MATCH_OPP_PHOTO = 1,
        MATCH_OPP_PHOTO_SETTLED = 2,
        MATCH_OPP_DATA_SETTLED = 3,
        MATCH_OPP_VALUE_A = 4,
        MATCH_OPP_VALUE_B = 5,
    };
    // Play-text kinds (the second field of a type-2 packet).
    enum PlayKind { PLAY_PROGRESS = 1, PLAY_RESTART = 4 };
    int MakeRoom();
    int LeftRoom();
    int RecvLeftRoom();
    void RecvUserEnter(const char* nick);
    void RecvOppEnter(const char* nick);
    int RecvPacket(const char* text);
    int SendPacket(const char* text);
    int SendReady();
    int SendUserInfo(int a, int b);
    int SendPlayData(const char* play);
    void RecvUserInfo(int a, int b);
    void RecvReady();
    void RecvPlayData(const char* play);
    void RecvRestart(int value);
    void SendRestart(int value);
    void LoadUserPhotoCtrl();
    int DrawUserPhoto(int which, int x, int y, int width, int height);
    void DrawUserNameText(int which, int x, int y, int align);
    // Both players play the same stage with the same random sequence: each offers its highest
    // playable stage and a seed in its type-0 packet; the match plays the lower stage with the
    // two seeds combined, so neither player picks alone.
    int MatchStage() const;
    unsigned MatchSeed() const;
    // The game screen in a match: tells the opponent this player's score and end state.
    void SendProgress(int score, int endState);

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
    // This player's offer in its type-0 packet (stage, seed), and what the opponent's
    // progress packets last said; oppEndState -1 until one arrived.
    int matchOffer[2];
    int oppScore;
    int oppEndState;
    bool oppLeft;  // the opponent went during this match

private:
    // The queue is dropped: toast, message 500/6 to the current screen.
    void FailQueue();
    // After the operation at queuePos was handed over: the next one, or an empty queue.
    void NextOperation();
    void SetAdMob(int code);
};
