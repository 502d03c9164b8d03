// The state shared by every screen: the current process, the frame counter, the singletons and
// the player's progress. All of it lives on the main thread.
#pragma once

#include <cstdint>

class IProcess;
class Graphics;
class CUtil;
class Font;
class Sound;
class CFileManager;
class CJniCtrl;
class CHttpCtrl;
class CPopupCtrl;
namespace pf {
class Sprite;
}

constexpr int IMAGE_MAX = 20;  // loose-image table entries
constexpr int FIXFRAME = 40;   // frames between the slow periodic checks
constexpr int TEXT_ID_LEN = 100;
constexpr int STAGE_COUNT = 300;     // stages 1..300; g_CurPlaySlot 300: every stage cleared
constexpr int COIN_MAX = 999999999;  // the nine digits the coin panel shows
// The game-service key is a signed token that carries the account, an expiry and a 64-digit
// MAC, so it gets the size of a request value.
constexpr int TEXT_KEY_LEN = 200;

extern IProcess* g_Proc;
extern int g_ProcState;
extern int NextState;    // -1: no switch requested
extern int g_ProcTimer;  // frames, 0..65535
extern bool g_bPause;
extern int64_t g_TickTime;  // ms, the clock at the previous frame

extern Graphics* g_Grp;
extern CUtil* g_Util;
extern Font* g_Font;
extern Sound* g_Sound;
extern CFileManager* g_FileManager;
extern CJniCtrl* g_JniCtrl;
extern CHttpCtrl* g_HttpCtrl;
extern CPopupCtrl* g_PopupCtrl;
extern pf::Sprite* g_Image[IMAGE_MAX];  // 4 logo, 5 and 6 players' photos, 11 game, 12 help

extern bool g_Korean;
extern uint8_t g_GameOption[3];  // 0 sound, 1 unused, 2 vibration
extern int EMUL_WIDTH;           // physical screen, pixels
extern int EMUL_HEIGHT;
extern char g_GoogleId[TEXT_ID_LEN];
extern char g_GoogleKey[TEXT_KEY_LEN];
extern char g_GoogleNick[TEXT_ID_LEN];
extern char g_UpLoadFileName[5][50];
extern int g_Coin;
extern int g_UseCoin;
extern int g_GetCoin;
extern int g_CurPlaySlot;  // highest stage cleared
// Item counts of the cloud's game data record: hints, changes, extra time. The hints are the
// player's (below); nothing in the game spends the other two yet.
extern int g_ItemHint;
extern int g_ItemChange;
extern int g_ItemAddTime;
// Developer option: stages 1 to N can be chosen in this run (0 off). Never saved or sent, so
// g_CurPlaySlot keeps only what the player reached.
extern int g_UnlockedStages;
extern int g_SelectStage;  // stage being played, 1..300
extern int g_CurInvader;
extern int g_TotalInvader;
extern int g_bFreeBall;
// The player's hints (the cloud record's hint items): a new player has HINT_START; more cost
// coins. Kept in the writable folder's "items".
constexpr int HINT_START = 3;
constexpr int HINT_MAX = 9999;
extern uint8_t g_AdType;
extern int64_t g_FreeAdTimer;  // ms left before the free-coin advertisement
extern const int colorTable[12][3];
extern bool g_SetLogin;
extern int g_BannerState;

// Asks for a process switch at the end of the current frame (2 title, 4 game).
void SetProcess(int state);

// Puts every global back to its start value; the one home of those values, run once before main
// and again by tests (the singletons are not deleted).
void ResetGlobals();
