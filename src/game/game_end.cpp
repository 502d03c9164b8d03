// The logic of the game screen's overlays: stage clear and game over, the continue that clears
// the three bottom rows, the paid items (lightning, extra balls, power ball) and the pause
// flag. Their controls, pictures, advertisements, saves and server reports belong to the
// overlays themselves.
#include <algorithm>

#include "game/game.h"
#include "shell/globals.h"
#include "sound/sound.h"

namespace {

constexpr int kItemPrice = 100;
constexpr int kContinuePrice = 200;
constexpr int kFlyingBalls = 20;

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

void CGame::SetGameClear() {
    if (endState == END_CLEAR) return;
    endState = END_CLEAR;
    g_CurPlaySlot = std::max(g_CurPlaySlot, g_SelectStage);
    g_Coin += g_SelectStage;  // the stage number in coins
    g_GetCoin = g_SelectStage - g_UseCoin;
    PlaySound(6);
}

void CGame::SetGameOver() {
    endState = END_OVER;
    PlaySound(5);
}

void CGame::AddBall() {
    const int lx = static_cast<int>(launchX);
    const int ly = static_cast<int>(launchY);
    for (int i = 0; i < kFlyingBalls; ++i) {
        const float vx = static_cast<float>((lx - 32 * i) / 10);
        const float vy = static_cast<float>((ly - TOP) / 10);
        AddEffect(9, static_cast<float>(32 * i), static_cast<float>(TOP), 0, 0, 0, vx, vy);
    }
    turnState = TURN_WAIT;
    waitCounter = 0;
    waitLimit = 30;
    pendingAction = 44;
    PlaySound(16);
}

void CGame::AllDemage() {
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
        if (held) AddEffect(2, 320, static_cast<float>(board[r][0].y + 38), 0, r);
    }
    turnState = TURN_WAIT;
    waitCounter = 0;
    waitLimit = 10;
    PlaySound(15);
}

void CGame::Destroy3Line() {
    PlaySound(15);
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
        if (held[r]) AddEffect(2, 320, static_cast<float>(TOP + CELL * r + 38), 0, r);
    }
    turnState = TURN_WAIT;
    waitCounter = 0;
    waitLimit = 30;
    pendingAction = 51;
}

void CGame::CreatePause() {
    pauseOpen = true;
    if (g_Sound) g_Sound->Stop(0);
}

void CGame::DestroyPause() {
    pauseOpen = false;
    if (g_Sound) g_Sound->Play(0, true);
}

void CGame::ToggleSound() {
    g_GameOption[0] = g_GameOption[0] == 1 ? 0 : 1;
}

void CGame::UseLightning() {
    if (Spend(kItemPrice)) AllDemage();
}

void CGame::UseExtraBalls() {
    if (g_bFreeBall == 1) {
        // The first use of a stage is paid by a rewarded advertisement; its end grants it.
        g_AdType = 1;
        return;
    }
    if (Spend(kItemPrice)) AddBall();
}

void CGame::UsePowerBall() {
    if (powerBall || !Spend(kItemPrice)) return;
    powerBall = true;
    turnState = TURN_WAIT;
    waitCounter = 0;
    waitLimit = 30;
    pendingAction = 45;
    PlaySound(16);
}

void CGame::ContinueWithCoins() {
    if (Spend(kContinuePrice)) ContinueGame();
}

void CGame::ContinueWithAd() {
    g_AdType = 0;
}

void CGame::ContinueGame() {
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
