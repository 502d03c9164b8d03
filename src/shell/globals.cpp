/*
 * Defines the variables that screens and services share. The service pointers start null and are
 * filled by MainFrame::Initialize; MainFrame::Shutdown deletes the objects and then calls
 * ResetGlobals to put the start values back. A variable added here therefore needs its start value
 * in ResetGlobals as well.
 */
#include "shell/globals.h"

#include <cstring>

IProcess* g_Proc = nullptr;
int g_ProcState = 0;
// -1 means that no switch is asked for; another value is the state MainFrame::Frame switches to.
int NextState = -1;
int g_ProcTimer = 0;
bool g_bPause = false;
int64_t g_TickTime = 0;

Graphics* g_Grp = nullptr;
CUtil* g_Util = nullptr;
Font* g_Font = nullptr;
Sound* g_Sound = nullptr;
CFileManager* g_FileManager = nullptr;
CJniCtrl* g_JniCtrl = nullptr;
CHttpCtrl* g_HttpCtrl = nullptr;
CPopupCtrl* g_PopupCtrl = nullptr;
pf::Sprite* g_Image[IMAGE_MAX] = {};

bool g_Korean = true;
uint8_t g_GameOption[3] = {1, 1, 1};
int EMUL_WIDTH = 640;
int EMUL_HEIGHT = 1138;
char g_GoogleId[TEXT_ID_LEN] = {};
char g_GoogleKey[TEXT_KEY_LEN] = {};
char g_GoogleNick[TEXT_ID_LEN] = {};
char g_UpLoadFileName[5][50] = {"none", "data", "uploadInfo", "end_download", "uploadInfo"};
int g_Coin = 0;
int g_UseCoin = 0;
int g_GetCoin = 0;
int g_CurPlaySlot = 0;
int g_SelectStage = 0;
int g_CurInvader = 0;
int g_TotalInvader = 0;
int g_bFreeBall = 0;
uint8_t g_AdType = 0;
int64_t g_FreeAdTimer = 0;
const int colorTable[12][3] = {
    {97, 39, 118},   {178, 102, 214}, {87, 117, 214}, {119, 199, 255},
    {130, 237, 228}, {89, 246, 111},  {207, 227, 88}, {255, 240, 0},
    {255, 188, 44},  {255, 120, 0},   {220, 87, 70},  {199, 10, 10},
};
bool g_SetLogin = true;
int g_BannerState = 0;

// Only records the request. MainFrame::Frame carries it out after the current process has run and
// drawn, so a process can call this from its own Process without being deleted under its feet. A
// later call in the same frame replaces the earlier one.
void SetProcess(int state) {
    NextState = state;
}

// Clears the pointers without deleting anything, so their objects must already have been released,
// as MainFrame::Shutdown does.
void ResetGlobals() {
    g_Proc = nullptr;
    g_ProcState = 0;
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
        // Zeroing the entry and copying at most 49 of its 50 bytes leaves a terminating zero in
        // place.
        memset(g_UpLoadFileName[i], 0, sizeof g_UpLoadFileName[i]);
        strncpy(g_UpLoadFileName[i], kUploadNames[i], sizeof g_UpLoadFileName[i] - 1);
    }
    g_Coin = g_UseCoin = g_GetCoin = 0;
    g_CurPlaySlot = g_SelectStage = 0;
    g_CurInvader = g_TotalInvader = 0;
    g_bFreeBall = 0;
    g_AdType = 0;
    g_FreeAdTimer = 0;
    g_SetLogin = true;
    g_BannerState = 0;
}
