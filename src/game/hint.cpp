/*
 * Runs one hint's search at a time and keeps its result for drawing. AskHint starts the bot on the
 * current game, HintFrame advances it by a bounded number of probes until it ends, then charges
 * the player and stores the aim point and guide dots that the getters return. All state sits in
 * one desk, where searching and shown are never both true.
 */
#include "game/hint.h"

#include <cstring>
#include <memory>

#include "core/globals.h"
#include "game/game.h"
#include "game/game_bot.h"
#include "platform/log.h"
#include "save/file_manager.h"

namespace {

struct HintDesk {
    std::unique_ptr<Bot> bot;  // made at the first hint: it holds a game of its own
    bool searching = false;
    bool shown = false;
    int x = 0, y = 0;
    int nodeCount = 0;
    float nodes[CGame::NODE_MAX][2] = {};
};

HintDesk& Desk() {
    static HintDesk desk;
    return desk;
}

bool ReadyToAim(const CGame& g) {
    return g.turnState == CGame::TURN_READY && g.endState == CGame::END_PLAYING && !g.pauseOpen &&
           g.buttonsEnabled;
}

// The hint is paid for: one of the player's, else coins.
bool Pay() {
    if (g_ItemHint > 0) {
        --g_ItemHint;
    } else if (g_Coin >= HINT_PRICE) {
        g_Coin -= HINT_PRICE;
        g_UseCoin += HINT_PRICE;
    } else {
        return false;
    }
    if (g_FileManager) g_FileManager->SaveItems();
    return true;
}

// The guide of the game's own aiming, for the hint's point; the player's guide is kept.
void MakeGuide(CGame& g, HintDesk& d) {
    // MakeNode writes its dots, count and steps into the game itself, so these are set aside first
    // and put back below.
    float keep[CGame::NODE_MAX][2];
    memcpy(keep, g.nodes, sizeof keep);
    const int keepCount = g.nodeCount;
    const float keepX = g.nodeStepX, keepY = g.nodeStepY;
    g.MakeNode(d.x, d.y);
    memcpy(d.nodes, g.nodes, sizeof d.nodes);
    d.nodeCount = g.nodeCount;
    memcpy(g.nodes, keep, sizeof keep);
    g.nodeCount = keepCount;
    g.nodeStepX = keepX;
    g.nodeStepY = keepY;
}

}  // namespace

bool AskHint(CGame& game) {
    HintDesk& d = Desk();
    if (d.searching || d.shown || !ReadyToAim(game)) return false;
    // Nothing is taken yet: Pay charges when the search ends.
    if (g_ItemHint <= 0 && g_Coin < HINT_PRICE) return false;
    if (!d.bot) d.bot = std::make_unique<Bot>();
    d.bot->Begin(game);
    d.searching = true;
    return true;
}

void HintFrame(CGame& game) {
    HintDesk& d = Desk();
    if (!d.searching) return;
    if (!ReadyToAim(game)) {
        d.searching = false;  // overtaken: nothing to pay
        return;
    }
    if (!d.bot->Search(game, HINT_PROBES_A_FRAME)) return;
    d.searching = false;
    // The balance is checked again here, as it may have dropped during the search; then no guide
    // shows.
    if (!Pay()) return;
    d.x = d.bot->x();
    d.y = d.bot->y();
    MakeGuide(game, d);
    d.shown = true;
    pf::LogVerbose("hint: aim at %d,%d", d.x, d.y);
}

void ClearHint() {
    HintDesk& d = Desk();
    // The point and dots stay as they were, so HintShown decides whether they count.
    d.searching = d.shown = false;
}

bool HintShown() {
    return Desk().shown;
}

bool HintSearching() {
    return Desk().searching;
}

int HintX() {
    return Desk().x;
}

int HintY() {
    return Desk().y;
}

int HintNodeCount() {
    return Desk().nodeCount;
}

float HintNodeX(int i) {
    return Desk().nodes[i][0];
}

float HintNodeY(int i) {
    return Desk().nodes[i][1];
}
