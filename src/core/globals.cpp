/*
 * Defines the storage behind the shared globals and gives them their start values. Static storage
 * begins zeroed, then ResetGlobals runs during this file's dynamic initialization. An initializer
 * in another source file may run before that and still see zeros, for instance NextState as 0
 * instead of -1. A new global needs a line in ResetGlobals too, or a later reset keeps its old
 * value.
 */
#include "core/globals.h"

#include <cstring>

IProcess* g_Proc;
int g_ProcState;
int NextState;
int g_ProcTimer;
bool g_bPause;
int64_t g_TickTime;

Graphics* g_Grp;
CUtil* g_Util;
Font* g_Font;
Sound* g_Sound;
CFileManager* g_FileManager;
CJniCtrl* g_JniCtrl;
CHttpCtrl* g_HttpCtrl;
CPopupCtrl* g_PopupCtrl;
pf::Sprite* g_Image[IMAGE_MAX];

bool g_Korean;
uint8_t g_GameOption[3];
int EMUL_WIDTH;
int EMUL_HEIGHT;
char g_GoogleId[TEXT_ID_LEN];
char g_GoogleKey[TEXT_KEY_LEN];
char g_GoogleNick[TEXT_ID_LEN];
char g_UpLoadFileName[5][50];
int g_Coin;
int g_UseCoin;
int g_GetCoin;
int g_CurPlaySlot;
int g_ItemHint;
int g_ItemChange;
int g_ItemAddTime;
int g_UnlockedStages;
int g_SelectStage;
int g_CurInvader;
int g_TotalInvader;
int g_bFreeBall;
uint8_t g_AdType;
int64_t g_FreeAdTimer;
const int colorTable[12][3] = {
    {97, 39, 118},   {178, 102, 214}, {87, 117, 214}, {119, 199, 255},
    {130, 237, 228}, {89, 246, 111},  {207, 227, 88}, {255, 240, 0},
    {255, 188, 44},  {255, 120, 0},   {220, 87, 70},  {199, 10, 10},
};
bool g_SetLogin;
int g_BannerState;

void SetProcess(int state) {
    // Only records the request, so a second call before the switch replaces the first.
    NextState = state;
}

void ResetGlobals() {
    g_Proc = nullptr;
    g_ProcState = 0;
    // Zero would not do for "no request", because 0 is PROC_LOGO.
    NextState = -1;
    g_ProcTimer = 0;
    g_bPause = false;
    g_TickTime = 0;
    g_Grp = nullptr;
    g_Util = nullptr;
    g_Font = nullptr;
    g_Sound = nullptr;
    g_FileManager = nullptr;
    g_JniCtrl = nullptr;
    g_HttpCtrl = nullptr;
    g_PopupCtrl = nullptr;
    // Forgets the sprite pointers without unloading the images.
    memset(g_Image, 0, sizeof g_Image);
    g_Korean = true;
    g_GameOption[0] = g_GameOption[1] = g_GameOption[2] = 1;
    EMUL_WIDTH = 640;
    EMUL_HEIGHT = 1138;
    memset(g_GoogleId, 0, sizeof g_GoogleId);
    memset(g_GoogleKey, 0, sizeof g_GoogleKey);
    memset(g_GoogleNick, 0, sizeof g_GoogleNick);
    static const char* const kUploadNames[5] = {"none", "data", "uploadInfo", "end_download",
                                                "uploadInfo"};
    for (int i = 0; i < 5; ++i) {
        memset(g_UpLoadFileName[i], 0, sizeof g_UpLoadFileName[i]);
        // Copies at most 49 bytes into the zeroed 50, so the name stays terminated.
        strncpy(g_UpLoadFileName[i], kUploadNames[i], sizeof g_UpLoadFileName[i] - 1);
    }
    g_Coin = g_UseCoin = g_GetCoin = 0;
    g_CurPlaySlot = g_SelectStage = 0;
    g_UnlockedStages = 0;
    g_ItemChange = g_ItemAddTime = 0;
    g_CurInvader = g_TotalInvader = 0;
    g_bFreeBall = 0;
    g_ItemHint = HINT_START;
    g_AdType = 0;
    g_FreeAdTimer = 0;
    g_SetLogin = true;
    g_BannerState = 0;
}

namespace {
// The definitions above start at zero; their start values have one home, ResetGlobals, which runs
// once here, before main.
[[maybe_unused]] const bool kGlobalsStarted = (ResetGlobals(), true);
}  // namespace
