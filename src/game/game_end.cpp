// The game screen's overlays and paid items: the pause menu, the clear and game-over screens
// with their buttons, the continue that clears the three bottom rows, and the lightning, extra
// balls and power ball.
//
// Every report to the game server carries the coins spent since the one before (g_UseCoin, set
// back to 0 once reported), so that each coin spent is charged exactly once.
#include <algorithm>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/resource_list.h"
#include "game/game.h"
#include "game/replay.h"
#include "sound/sound.h"

namespace {

constexpr int kFlyingBalls = 20;
constexpr int kEndY = 619;     // the clear screen's panel and buttons are placed from here
constexpr int kEnd300X = 385;  // stage 300's two buttons share the three's space
constexpr int kShareFrame = 174, kShareLabel = 26;

bool IsBlock(int kind) {
    return kind >= CGame::KIND_SQUARE && kind <= CGame::KIND_TRIANGLE_TR;
}

bool Spend(int coins) {
    if (g_Coin < coins) return false;
    g_Coin -= coins;
    g_UseCoin += coins;
    return true;
}

}  // namespace

// --- Buttons ---

void CGame::CreateButton(int id, int sheet, int frame, int x, int y) {
    ui.Create(UI_BUTTON, id, x, y, -1, -1);
    ui.SetImage(id, sheet, frame);
}

void CGame::ShowPaidExtraBallButton() {
    ui.Destroy(ID_EXTRA_BALLS);
    CreateButton(ID_EXTRA_BALLS, SHEET_IMAGE, 31);
    ui.SetSecondImage(ID_EXTRA_BALLS, SHEET_TEXT, 1);
    ui.SetEnable(ID_EXTRA_BALLS, buttonsEnabled ? 1 : 0);
}

// --- Pause menu ---

void CGame::CreatePause() {
    pauseOpen = true;
    SetBanner(CJniCtrl::AD_BANNER_MENU);
    CreateButton(ID_HOME, SHEET_IMAGE, 69);
    CreateButton(ID_RETRY, SHEET_IMAGE, 71);
    CreateButton(ID_RESUME, SHEET_IMAGE, 70);
    CreateButton(ID_SOUND, SHEET_IMAGE, g_GameOption[0] == 1 ? 72 : 73);
    if (g_Sound) g_Sound->Stop(0);
}

void CGame::DestroyPause() {
    pauseOpen = false;
    SetBanner(CJniCtrl::AD_BANNER_SHOW);
    DestroyButtons(PAUSE_BUTTONS);
    if (g_Sound) g_Sound->Play(resources::SOUND_BG, true);
}

void CGame::ToggleSound() {
    // The music stays stopped while the menu is up either way.
    g_GameOption[0] = g_GameOption[0] == 1 ? 0 : 1;
    ui.SetImage(ID_SOUND, SHEET_IMAGE, g_GameOption[0] == 1 ? 72 : 73);
    SaveLocal();
}

// --- End screens ---

void CGame::SetGameClear() {
    if (endState == END_CLEAR) return;
    endState = END_CLEAR;
    if (g_SelectStage >= LAST_STAGE) {
        CreateButton(ID_HOME, SHEET_UI2, 100, kEnd300X, kEndY);
        CreateButton(ID_RETRY, SHEET_UI2, 101, kEnd300X, kEndY);
    } else {
        CreateButton(ID_HOME, SHEET_IMAGE, 57, 320, kEndY);
        CreateButton(ID_RETRY, SHEET_IMAGE, 59, 320, kEndY);
        CreateButton(ID_NEXT, SHEET_IMAGE, 58, 320, kEndY);
    }
    CreateButton(ID_SHARE_REPLAY, SHEET_IMAGE, kShareFrame, 320, kEndY);
    ui.SetSecondImage(ID_SHARE_REPLAY, SHEET_TEXT, kShareLabel);
    // Watching a replay earns nothing and unlocks nothing.
    if (!ReplayPlaying()) {
        g_CurPlaySlot = std::max(g_CurPlaySlot, g_SelectStage);
        g_Coin += g_SelectStage;  // the stage number in coins
        g_GetCoin = g_SelectStage - g_UseCoin;
        ReportCoins(g_GetCoin);
    }
    RemoveRun();
    PlaySound(resources::SOUND_CLEAR);
    ReplayEnd(*this, Replay::CLEAR);
}

void CGame::SetGameOver() {
    endState = END_OVER;
    RemoveRun();
    if (!g_Korean) {
        SaveLocal();
    } else if (g_UseCoin != 0) {
        ReportCoins(-g_UseCoin);
    }
    CreateButton(ID_HOME, SHEET_IMAGE, 63);
    CreateButton(ID_RETRY, SHEET_IMAGE, 65);
    CreateButton(ID_CONTINUE_COINS, SHEET_IMAGE, 64);
    CreateButton(ID_CONTINUE_AD, SHEET_IMAGE, 151);
    ui.SetSecondImage(ID_CONTINUE_COINS, SHEET_TEXT, 6);
    ui.SetSecondImage(ID_CONTINUE_AD, SHEET_TEXT, 21);
    PlaySound(resources::SOUND_GAMEOVER);
    ReplayEnd(*this, Replay::OVER);
}

void CGame::ContinueWithCoins() {
    if (!Spend(CONTINUE_PRICE)) return;
    ReportCoins(-g_UseCoin);
    ContinueGame();
}

void CGame::ContinueWithAd() {
    g_AdType = 0;
    PlayRewardedAd();
}

void CGame::ContinueGame() {
    ReplayItem(ID_CONTINUE_COINS);
    DestroyButtons(OVER_BUTTONS);
    endState = END_PLAYING;
    Destroy3Line();
}

void CGame::GrantAdReward() {
    if (g_AdType == 0) {
        if (endState == END_OVER) ContinueGame();
        return;
    }
    if (endState != END_PLAYING) return;
    AddBall();
    g_bFreeBall = 0;
}

void CGame::Destroy3Line() {
    PlaySound(resources::SOUND_LIGHTING);
    bool held[ROWS] = {};
    for (int r = ROWS - 1; r >= ROWS - 3; --r) {
        for (int c = 0; c < COLS; ++c) {
            Cell& cell = board[r][c];
            if (!IsBlock(cell.kind)) continue;
            held[r] = true;
            cell.hp = 0;
            cell.kind = KIND_EMPTY;
            ScoreBlock(cell);
        }
    }
    for (int r = ROWS - 1; r >= ROWS - 3; --r) {
        if (held[r]) AddEffect(EFFECT_ROW_BEAM, 320, static_cast<float>(TOP + CELL * r + 38), 0, r);
    }
    EnterWait(30);
    pendingAction = 51;
}

// --- Paid items ---

void CGame::UseLightning() {
    if (Spend(ITEM_PRICE)) AllDemage();
}

void CGame::AllDemage() {
    ReplayItem(ID_LIGHTNING);
    for (int r = 1; r < ROWS; ++r) {
        bool held = false;
        for (int c = 0; c <= 8; ++c) {
            Cell& cell = board[r][c];
            if (!IsBlock(cell.kind)) continue;
            held = true;
            // A block keeps at least 1 hit point: lightning never destroys.
            const int64_t scaled = static_cast<int64_t>(cell.hp) * 60;
            cell.hp = scaled < 100 ? 1 : static_cast<int32_t>(scaled / 100);
        }
        if (held) AddEffect(EFFECT_ROW_BEAM, 320, static_cast<float>(board[r][0].y + 38), 0, r);
    }
    EnterWait(10);
    PlaySound(resources::SOUND_LIGHTING);
}

void CGame::UseExtraBalls() {
    if (g_bFreeBall == 1) {
        // The first use of a stage is paid by a rewarded advertisement; its end grants it.
        g_AdType = 1;
        PlayRewardedAd();
        return;
    }
    if (Spend(ITEM_PRICE)) AddBall();
}

void CGame::AddBall() {
    ReplayItem(ID_EXTRA_BALLS);
    const int lx = static_cast<int>(launchX);
    const int ly = static_cast<int>(launchY);
    for (int i = 0; i < kFlyingBalls; ++i) {
        const float vx = static_cast<float>((lx - 32 * i) / 10);
        const float vy = static_cast<float>((ly - TOP) / 10);
        AddEffect(EFFECT_FLYING_BALL, static_cast<float>(32 * i), static_cast<float>(TOP), 0, 0, 0,
                  vx, vy);
    }
    EnterWait(30);
    pendingAction = 44;
    PlaySound(resources::SOUND_PLUSBALL);
}

void CGame::UsePowerBall() {
    if (!powerBall && Spend(ITEM_PRICE)) GivePowerBall();
}

void CGame::GivePowerBall() {
    ReplayItem(ID_POWER_BALL);
    powerBall = true;
    EnterWait(30);
    pendingAction = 45;
    PlaySound(resources::SOUND_PLUSBALL);
}

void CGame::PlayItem(int control) {
    if (control == ID_CONTINUE_COINS) {
        if (endState == END_OVER) ContinueGame();
        return;
    }
    if (endState != END_PLAYING) return;
    // An advertisement's extra balls come when it ends, as in the game.
    if (control == ID_EXTRA_BALLS) {
        AddBall();
        g_bFreeBall = 0;
        return;
    }
    if (!buttonsEnabled || (turnState != TURN_READY && turnState != TURN_WAIT)) return;
    if (control == ID_LIGHTNING) {
        AllDemage();
    } else if (control == ID_POWER_BALL && !powerBall) {
        GivePowerBall();
    }
}
