// The game screen in a real-time match: both players race on the same stage with the same
// random sequence; each tells the other its score and end, and a strip below the item buttons
// shows the opponent and, once it is settled, who won. Outside a match none of this runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bridge/jni_ctrl.h"
#include "game/game.h"
#include "render/graphics.h"
#include "text/font.h"

namespace {

// The strip: below the item buttons, across the board's width.
constexpr int kStripX = 14, kStripY = 1084, kStripW = 612, kStripH = 44;
constexpr int kPhotoSize = 36;

bool InMatch() {
    return g_JniCtrl && !g_JniCtrl->isSinglePlay();
}

bool Finished(int end) {
    return end == GameStageStart::END_CLEAR || end == GameStageStart::END_OVER;
}

}  // namespace

MatchOutcome DecideMatch(int myEnd, int myScore, int oppEnd, int oppScore, bool oppLeft) {
    if (!Finished(oppEnd)) return oppLeft ? MatchOutcome::kWon : MatchOutcome::kUndecided;
    if (!Finished(myEnd)) return MatchOutcome::kUndecided;
    if (myEnd != oppEnd)
        return myEnd == GameStageStart::END_CLEAR ? MatchOutcome::kWon : MatchOutcome::kLost;
    if (myScore != oppScore) return myScore > oppScore ? MatchOutcome::kWon : MatchOutcome::kLost;
    return MatchOutcome::kDraw;
}

void CGame::StartMatchStage() {
    // Both players' rows and bounces come from the seed they agreed on.
    if (InMatch()) srand(g_JniCtrl->MatchSeed());
}

void CGame::ReportMatchProgress() {
    if (!InMatch()) return;
    if (score == matchScoreSent && endState == matchEndSent) return;
    matchScoreSent = score;
    matchEndSent = endState;
    g_JniCtrl->SendProgress(score, endState);
}

void CGame::LeaveMatch() {
    if (!InMatch()) return;
    // Whatever comes next is a game of one's own; the opponent is told this player has gone.
    g_JniCtrl->LeftRoom();
    g_JniCtrl->multiPlay = 0;
}

void CGame::DrawMatchStrip() {
    if (!InMatch() || !g_Grp || !g_Font) return;
    Graphics& g = *g_Grp;
    const CJniCtrl& jni = *g_JniCtrl;
    g.FillRectAlpha(kStripX, kStripY, kStripW, kStripH, 0, 0, 0, 150);
    const int mid = kStripY + kStripH / 2;
    const int textX =
        g_JniCtrl->DrawUserPhoto(1, kStripX + 6, mid - kPhotoSize / 2, kPhotoSize, kPhotoSize)
            ? kStripX + 12 + kPhotoSize
            : kStripX + 10;
    const int baseline = mid + 9;
    g_Font->SetSize(24);
    g_Font->DrawText(jni.oppNick, textX, baseline, 0, 255, 255, 255, 255);

    const bool korean = g_Korean;
    const char* state = "";
    if (jni.oppEndState == END_CLEAR) {
        state = korean ? "클리어" : "Cleared";
    } else if (jni.oppEndState == END_OVER) {
        state = korean ? "게임 오버" : "Game over";
    } else if (jni.oppLeft) {
        state = korean ? "나감" : "Left";
    }
    char right[64];
    snprintf(right, sizeof right, "%s%s%d", state, *state ? "  " : "", jni.oppScore);
    g_Font->DrawText(right, kStripX + kStripW - 10, baseline, 2, 255, 236, 150, 255);

    if (endState == END_PLAYING) return;
    // On an end screen: the result, or the wait for the opponent's end, above the strip.
    const MatchOutcome outcome =
        DecideMatch(endState, score, jni.oppEndState, jni.oppScore, jni.oppLeft);
    std::string line;
    switch (outcome) {
        case MatchOutcome::kWon:
            line = korean ? "승리했습니다!" : "You win!";
            break;
        case MatchOutcome::kLost:
            line = std::string(jni.oppNick) + (korean ? " 님이 이겼습니다" : " wins");
            break;
        case MatchOutcome::kDraw:
            line = korean ? "무승부입니다" : "It's a draw";
            break;
        case MatchOutcome::kUndecided:
            line = korean ? std::string(jni.oppNick) + " 님을 기다리는 중..."
                          : "Waiting for " + std::string(jni.oppNick) + "...";
            break;
    }
    const int bannerY = kStripY - 64;
    const bool won = outcome == MatchOutcome::kWon;
    g.FillRectAlpha(kStripX, bannerY, kStripW, 56, won ? 40 : 0, won ? 120 : 0, won ? 60 : 0, 200);
    g_Font->SetSize(32);
    g_Font->DrawText(line.c_str(), LOGICAL_WIDTH / 2, bannerY + 40, 1, 255, 255, 255, 255);
}
