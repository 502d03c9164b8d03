// The game screen's life and turn cycle: Init, the per-frame logic by turn state, touch
// routing and the messages that change the game's state.
#include <cstring>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/resource_list.h"
#include "game/game.h"
#include "game/hint.h"
#include "game/replay.h"
#include "save/run_file.h"
#include "screens/popup_answer.h"
#include "ui/popup_ctrl.h"

namespace {

constexpr int kIntroStep = 14;
constexpr int kStartBalls = 20;  // replaced by the map

// The head-up buttons: id, frame of sheet 9, frame of the text sheet over it (-1 none).
struct HudButton {
    int id, frame, text;
};
constexpr HudButton kHudButtons[] = {
    {CGame::ID_LIGHTNING, 30, 0}, {CGame::ID_EXTRA_BALLS, 154, 1}, {CGame::ID_POWER_BALL, 32, 2},
    {CGame::ID_PAUSE, 29, -1},    {CGame::ID_RECALL, 54, -1},      {CGame::ID_SPEED, 55, 3},
    {CGame::ID_HINT, 175, 27},
};

}  // namespace

// The start values are the fields' own (game.h); the tables start zeroed.
CGame::CGame() {
    memset(mapPath, 0, sizeof mapPath);
    memset(board, 0, sizeof board);
    memset(undoBoard, 0, sizeof undoBoard);
    memset(nodes, 0, sizeof nodes);
    memset(balls, 0, sizeof balls);
    memset(effects, 0, sizeof effects);
    memset(passBoxes, 0, sizeof passBoxes);
    memset(boxedBoard, 0xff, sizeof boxedBoard);  // unlike any board: the first pass makes all
    SetBanner(CJniCtrl::AD_BANNER_SHOW);
}

void CGame::Init() {
    static_cast<GameStageStart&>(*this) = GameStageStart();
    ui.Initialze();
    undoButtonFrame = 0;
    EnterReady();
    ballCount = kStartBalls;
    memset(balls, 0, sizeof balls);
    g_bFreeBall = 1;
    for (const HudButton& b : kHudButtons) {
        CreateButton(b.id, SHEET_IMAGE, b.frame);
        if (b.text >= 0) ui.SetSecondImage(b.id, SHEET_TEXT, b.text);
    }
    SetGameButton(true);

    ClearEffects();
    memset(board, 0, sizeof board);
    StartMatchStage();
    mapRefused = !LoadMap(g_SelectStage);
    EnterIntro();
    g_ProcTimer = 0;
    ReplayStageStart(*this);
    ClearHint();
    if (CRunFile::continueAsked) {
        CRunFile::continueAsked = false;
        if (!mapRefused) ContinueRun();
    }
}

void CGame::Free() {
    LeaveMatch();
    ui.Initialze();
    mapCells.clear();
    mapCells.shrink_to_fit();
}

// --- Turn states ---

void CGame::EnterIntro() {
    introScrollY = INTRO_START;
    turnState = TURN_INTRO;
}

void CGame::EnterReady() {
    turnState = TURN_READY;
}

void CGame::EnterAim() {
    turnState = TURN_AIM;
}

void CGame::EnterVolley() {
    turnState = TURN_VOLLEY;
}

void CGame::EnterAdvance() {
    SetHideBlock();
    turnState = TURN_ADVANCE;
    advancePhase = moveMode == 1 ? 1 : 0;
    SetGameButton(true);
}

void CGame::EnterWait(int frames) {
    turnState = TURN_WAIT;
    waitCounter = 0;
    waitLimit = frames;
}

void CGame::VolleySubStep() {
    if (ProcessFire()) EndVolley();
    CollisionCheck();
}

void CGame::EndVolley() {
    boardUntouched = false;  // the advance starts here, the blinking blocks' turn at once
    inAir = 0;
    // launchY stays on the launch line; a crossing point may sit a rounding error off it.
    launchX = collectX;
    EnterAdvance();
}

void CGame::StartNextTurn(bool lost) {
    EnterReady();
    if (g_bFreeBall == 0) ShowPaidExtraBallButton();  // the free use has been spent
    speedStep = 1;
    extraBalls = 0;
    powerBall = false;
    if (lost) {
        SetGameOver();
    } else {
        SaveRun();
    }
}

void CGame::SetGameButton(bool aiming) {
    buttonsEnabled = aiming;
    for (int id : {ID_LIGHTNING, ID_EXTRA_BALLS, ID_POWER_BALL, ID_HINT}) ui.SetEnable(id, aiming);
    for (int id : {ID_RECALL, ID_SPEED}) ui.SetEnable(id, !aiming);
}

bool CGame::InAimZone(int y, int below) const {
    return y >= 144 && static_cast<float>(y) < launchY + static_cast<float>(below);
}

void CGame::Process() {
    // The title again rather than a stage played with values it was never made for. Asked from
    // here, not from Init, whose own switch would clear the request.
    if (mapRefused) {
        SetProcess(PROC_TITLE);
        return;
    }
    ui.Process();
    ReportMatchProgress();
    SyncUndoButton();
    if (pauseOpen) return;
    ReplayFrame(*this);
    HintFrame(*this);

    switch (turnState) {
        case TURN_INTRO: {
            // The frame that reaches the end of the scroll also ends the intro: 4R + 28 frames.
            const int end = mapRows * CELL - 392;
            if (introScrollY < end) introScrollY += kIntroStep;
            if (introScrollY >= end) {
                EnterReady();
                SaveRun();
            }
            return;
        }
        case TURN_VOLLEY: {
            const int steps = speedStep >= 4 ? 40 : speedStep == 2 ? 18 : 10;
            // Between the frame's sub-steps only the passes change cells.
            for (int i = 0; i < steps && turnState == TURN_VOLLEY; ++i) {
                VolleySubStep();
                boardUntouched = true;
            }
            boardUntouched = false;
            if (ProcessShip()) EndVolley();
            break;
        }
        case TURN_ADVANCE:
            if (ProcessMoveBlock()) StartNextTurn(CompleteAdvance());
            if (g_CurInvader >= g_TotalInvader) SetGameClear();
            break;
        case TURN_WAIT:
            if (++waitCounter < waitLimit) break;
            EnterReady();
            speedStep = 1;
            if (pendingAction == 44) {
                extraBalls = (ballCount + extraBalls) * 60 / 100;
                pendingAction = 0;
            } else if (pendingAction == 51) {
                pendingAction = 0;
                CheckWarning();
                if (g_CurInvader < g_TotalInvader) {
                    CheckDrop();
                } else {
                    SetGameClear();
                }
            }
            // The items' effect is part of the turn a later start continues.
            if (turnState == TURN_READY) SaveRun();
            break;
        default:
            break;
    }

    SyncUndoButton();
    AdvanceCellCounters();
    ProcessEffect();
    if (!clearSoundPlayed && g_CurInvader >= g_TotalInvader) {
        PlaySound(resources::SOUND_CLEAR);
        clearSoundPlayed = true;
    }
}

void CGame::TouchIn(int x, int y, int id) {
    if (touchId != -1) return;
    touchId = id;
    if (pauseOpen) {
        TouchButtons(PAUSE_BUTTONS, x, y);
    } else if (turnState == TURN_INTRO) {
        TouchButtons({ID_PAUSE}, x, y);
    } else if (endState == END_CLEAR) {
        TouchButtons(CLEAR_BUTTONS, x, y);
    } else if (endState == END_OVER) {
        TouchButtons(OVER_BUTTONS, x, y);
        ui.TouchIn(ID_UNDO, x, y);
    } else if (turnState == TURN_ADVANCE) {
        TouchButtons({ID_PAUSE}, x, y);
    } else {
        const bool taken = ui.TouchIn(x, y) != 0;
        if (!taken && turnState == TURN_READY && InAimZone(y, 23) && !ReplayPlaying()) {
            MakeNode(x, y);
            EnterAim();
        }
    }
}

void CGame::TouchMove(int x, int y, int id) {
    if (id != touchId) return;
    if (pauseOpen) {
        for (int c : PAUSE_BUTTONS) ui.TouchMove(c, x, y);
        return;
    }
    ui.TouchMove(x, y);
    if (endState != END_PLAYING || turnState != TURN_AIM) return;
    if (InAimZone(y, 33)) {
        MakeNode(x, y);
    } else {
        nodeCount = 0;
    }
}

void CGame::TouchOut(int x, int y, int id) {
    if (id != touchId) return;
    touchId = -1;
    if (pauseOpen) {
        for (int c : PAUSE_BUTTONS) ui.TouchOut(c, x, y);
        return;
    }
    ui.TouchOut(x, y);
    if (endState != END_PLAYING || turnState != TURN_AIM) return;
    if (InAimZone(y, 33)) {
        ReleaseAim(x, y);
    } else {
        EnterReady();
        speedStep = 1;
    }
}

void CGame::ReleaseAim(int x, int y) {
    ReplayShot(x, y);
    ClearHint();
    const int aimY = MakeNode(x, y);
    PlaySound(resources::SOUND_SHOT);
    warningLevel = 0;
    SetFire(x, aimY);
}

void CGame::PlayShot(int x, int y) {
    MakeNode(x, y);
    EnterAim();
    ReleaseAim(x, y);
}

void CGame::BackKey() {
    if (pauseOpen) {
        DestroyPause();
    } else if (endState == END_PLAYING) {
        CreatePause();
    }
}

void CGame::SendMess(int type, int a, int b, int c) {
    if (type == MESS_AD_REWARD) {
        GrantAdReward();
        return;
    }
    if (type == MESS_POPUP) {
        // A fatal notice ends the app here too: its text says so, and nothing else closes it.
        if (a == POPUP_RETRY || a == POPUP_NOTICE || a == POPUP_FATAL) AnswerPopup(a, false);
        return;
    }
    if (type != MESS_CONTROL) return;
    if (ForwardPopupButton(a)) return;
    // A message stands for a press of a control, so it acts only where that control is up.
    const bool playing = endState == END_PLAYING && !pauseOpen;
    // A replay plays its own moves; the player's would make it another game.
    const bool own = !ReplayPlaying();
    const bool itemsUp =
        own && playing && buttonsEnabled && (turnState == TURN_READY || turnState == TURN_WAIT);
    const bool flightUp = own && playing && !buttonsEnabled && turnState == TURN_VOLLEY;
    const bool menuUp = pauseOpen || endState != END_PLAYING;  // home and retry
    switch (a) {
        case ID_PAUSE:
            if (playing) CreatePause();
            break;
        case ID_HOME:
            if (!menuUp) break;
            ShowFullAd();
            SetProcess(PROC_TITLE);
            break;
        case ID_RETRY:
            if (!menuUp) break;
            if (FullAdDue()) ShowFullAd();
            SetProcess(PROC_GAME);
            break;
        case ID_NEXT:
            if (endState != END_CLEAR || pauseOpen) break;
            ShowFullAd();
            if (g_SelectStage < LAST_STAGE) ++g_SelectStage;
            SetProcess(PROC_GAME);
            break;
        case ID_SHARE_REPLAY:
            if (endState == END_CLEAR && !pauseOpen) ShareReplay();
            break;
        case ID_RESUME:
            if (pauseOpen) DestroyPause();
            break;
        case ID_SOUND:
            if (pauseOpen) ToggleSound();
            break;
        case ID_LIGHTNING:
            if (itemsUp) UseLightning();
            break;
        case ID_EXTRA_BALLS:
            if (itemsUp) UseExtraBalls();
            break;
        case ID_POWER_BALL:
            if (itemsUp) UsePowerBall();
            break;
        case ID_HINT:
            if (itemsUp && turnState == TURN_READY) AskHint(*this);
            break;
        case ID_RECALL:
            if (flightUp) MakeGetBall();
            break;
        case ID_SPEED:
            if (flightUp) SpeedUp();
            break;
        case ID_CONTINUE_COINS:
            if (own && endState == END_OVER) ContinueWithCoins();
            break;
        case ID_CONTINUE_AD:
            if (own && endState == END_OVER) ContinueWithAd();
            break;
        case ID_UNDO:
            UseUndo();
            break;
        default:
            break;
    }
}
