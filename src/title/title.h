// CTitle: the title process (state 2): the lobby with its turning blocks, bobbing logo, coin
// balance and seven buttons, and the panels it opens: the stage selection, the help pages, the
// coin panel and the exit confirmation. One panel at a time takes the touches, in the priority
// stage selection, exit confirmation, help page, coin panel, lobby.
//
// Logical pixels (640 x 1138, origin top-left, y down); all timing in frames of 1/30 s except
// the free-coin cool-down g_FreeAdTimer (ms).
//
// Index, one file a job:
//   title.cpp         construction, set-up, the drawing order, touch routing, the back key
//   title_message.cpp the messages: control events, confirmed popups, the end of a video
//   title_lobby.cpp   the lobby's buttons, their actions and drawing, the cool-down timer
//   title_stage.cpp   the stage selection
//   title_help.cpp    the help pages
//   title_shop.cpp    the coin panel
//   title_exit.cpp    the exit confirmation
//   title_effect.cpp  the decorative blocks
#pragma once

#include "core/globals.h"
#include "core/process.h"

class CUICtrl;

// One turning block of the lobby; frame 0 marks a free record.
struct TitleBlock {
    int frame;         // frame of sprite slot 15
    int gridX, gridY;  // cell on a 57-pixel grid
    int counter;       // frames since the last turn
    int period;        // turns once every period * 10 + 1 frames
    int angle;         // degrees, 0, 30, ... 330
};

class CTitle : public IProcess {
public:
    static constexpr int BLOCK_MAX = 100;
    static constexpr int STAGE_COUNT = ::STAGE_COUNT;
    static constexpr int NO_TOUCH = -1000;
    static constexpr int AD_REWARD_COINS = 10;
    static constexpr int AD_COOL_DOWN_MS = 300000;

    // Control ids.
    enum {
        ID_PLAY = 0,
        ID_HELP = 8,
        ID_SHOP = 10,
        ID_SHARE = 11,
        ID_FREE_COINS = 12,
        ID_SOUND = 28,
        ID_EXIT_YES = 35,
        ID_EXIT_NO = 36,
        ID_SHOP_CLOSE = 41,
        ID_FREE_COINS_OLD = 42,  // no control carries it; its message still plays a video
        ID_SELECT_CLOSE = 53,
        ID_HELP_CLOSE = 54,  // nothing creates it; its message closes the help
        ID_SELECT_SLING = 55,
        ID_SHOP_AD = 59,
        ID_SIGN_OUT = 60,
    };

    // Sprite slots.
    enum {
        SHEET_IMAGE = 9,
        SHEET_BG_LOBBY = 14,
        SHEET_LOBBY = 15,
        SHEET_BG_STAGE = 16,
        SHEET_TEXT = 17,
    };

    // Loose image of the help page shown.
    static constexpr int HELP_IMAGE = 12;

    CTitle();
    ~CTitle() override;
    CTitle(const CTitle&) = delete;
    CTitle& operator=(const CTitle&) = delete;

    void Draw() override;
    void Process() override;
    void Init() override;
    void Free() override;
    void BackKey() override;
    void TouchIn(int x, int y, int id) override;
    void TouchOut(int x, int y, int id) override;
    void TouchMove(int x, int y, int id) override;
    void SendMess(int type, int a, int b, int c) override;

    // --- Lobby (title_lobby.cpp) ---
    void CreateLobby();
    void DrawLobby();
    // Minutes and seconds of the cool-down in font 19, colon at (colonX, y); nothing at 0.
    void DrawAdTimer(int colonX, int y);
    void ToggleSound();
    // The sound button and the music follow g_GameOption (a cloud load may have changed it).
    void ShowSoundOption();
    void Share();
    void PlayFreeCoinAd();
    void GrantAdReward();
    void SignOut();

    // --- The saved stage (title_run.cpp) ---
    // At the first title of a run: the question about a saved stage, or the notice of one set
    // aside.
    void OfferRun();
    // The question's answer: continue the saved stage, or give it up (the file is removed).
    void AnswerRun(int stage, int answer);

    // --- Stage selection (title_stage.cpp) ---
    void CreateSelectStage();
    void DrawSelectStage();
    // The tap at touch up: starts the game on an unlocked stage under (x, y).
    void TouchSelectStage(int x, int y);
    void DestroySelectStage();
    // Mouse-wheel notches scroll an open selection a row each, away from the player upwards.
    void WheelSelectStage(int steps);

    // --- Help pages (title_help.cpp) ---
    void CreateHelp();
    void SetHelpPage(int page);
    // One page back (-1) or on (1), round from the last page to the first and back.
    void TurnHelpPage(int step);
    void DrawHelp();
    void TouchHelpIn(int x, int y);
    void TouchHelpMove(int x, int y);
    void DestroyHelp();

    // --- Coin panel (title_shop.cpp) ---
    void CreateShop();
    void DrawShop();
    void DestroyShop();

    // --- Exit confirmation (title_exit.cpp) ---
    void CreateExit();
    void DrawExit();
    void DestroyExit();

    // --- Decorative blocks (title_effect.cpp) ---
    void LayOutEffects();
    void CreateEffect(int frame, int gridX, int gridY, int angle, int period);
    void ProcessEffect();
    void DrawEffect();
    void ClearEffects();

    CUICtrl* uiCtrl;
    int touchStartX, touchStartY;  // the touch down followed for a tap or a swipe
    bool exitOpen;
    bool shopOpen;
    bool stageSelectOpen;
    bool helpOpen;
    int helpPage;  // 0..3
    TitleBlock blocks[BLOCK_MAX];
};
