#include "state_dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "game/game.h"
#include "game/game_result.h"

namespace {

const char* ProcessName(int state) {
    switch (state) {
        case PROC_LOGO:
            return "boot";
        case PROC_TITLE:
            return "title";
        case PROC_GAME:
            return "game";
        default:
            return "none";
    }
}

const CGame* CurrentGame() {
    return g_ProcState == PROC_GAME ? dynamic_cast<const CGame*>(g_Proc) : nullptr;
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

// The opponent as the game screen knows it during a match; null outside one.
std::string MatchJson() {
    if (!g_JniCtrl || g_JniCtrl->isSinglePlay()) return "null";
    std::string nick;
    for (const char* p = g_JniCtrl->oppNick; *p; ++p) {
        if (*p == '"' || *p == '\\') nick += '\\';
        nick += *p;
    }
    return "{\"opponent\":\"" + nick +
           "\",\"opponentScore\":" + std::to_string(g_JniCtrl->oppScore) +
           ",\"opponentEnd\":" + std::to_string(g_JniCtrl->oppEndState) +
           ",\"opponentLeft\":" + Bool(g_JniCtrl->oppLeft) + "}";
}

}  // namespace

void GameScreenWatch::AfterFrame() {
    const CGame* game = CurrentGame();
    if (!game) {
        game_ = nullptr;
        return;
    }
    // A game that became current at the end of this frame has not run a frame yet. A retry
    // makes the new game while the old one still lives, so the two never share an address.
    if (game != game_) {
        game_ = game;
        turns_ = game->volleysFired;
        frames_ = 0;
        return;
    }
    ++frames_;
    // The game's own count: a continued stage goes on from its turn, an undo takes one back.
    turns_ = game->volleysFired;
}

std::string StateJson(const GameScreenWatch& watch) {
    const CGame* game = CurrentGame();
    return std::string("{\"process\":\"") + ProcessName(g_ProcState) +
           "\",\"selectedStage\":" + std::to_string(g_SelectStage) +
           ",\"coins\":" + std::to_string(g_Coin) +
           ",\"highestStage\":" + std::to_string(g_CurPlaySlot) +
           ",\"sound\":" + Bool(g_GameOption[0] != 0) +
           ",\"vibration\":" + Bool(g_GameOption[2] != 0) + ",\"language\":\"" +
           (g_Korean ? "ko" : "en") +
           "\",\"game\":" + (game ? GameResultJson(*game, watch.turns(), watch.frames()) : "null") +
           ",\"match\":" + MatchJson() + "}";
}

bool WriteStateDump(const std::string& path, const GameScreenWatch& watch, std::string* error) {
    FILE* f = fopen(path.c_str(), "w");
    if (!f) {
        *error = "cannot write the state dump " + path + ": " + strerror(errno);
        return false;
    }
    const std::string text = StateJson(watch) + "\n";
    const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    if (fclose(f) != 0 || !written) {
        *error = "cannot write the state dump " + path;
        return false;
    }
    return true;
}
