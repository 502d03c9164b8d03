// The hint: for one turn, the guide of the shot the bot would fire on this board.
//
// The bot probes the board on a copy of the game, a few probes a frame (HINT_PROBES_A_FRAME),
// so that no frame waits for the whole search: the guide shows a few frames after the press.
// The probes are the game's own sub-steps, so the guide is the same on every run of the same
// inputs. A hint is paid when its guide shows: one of the player's hints (g_ItemHint), or
// HINT_PRICE coins when none are left; a search the player overtakes (by firing or using an
// item) is dropped unpaid.
#pragma once

class CGame;

constexpr int HINT_PRICE = 50;
constexpr int HINT_PROBES_A_FRAME = 6;

// The hint button: starts a search when the game is ready to aim, no hint is showing or being
// searched, and the player has a hint or the coins for one. True when a search started.
bool AskHint(CGame& game);
// Once a logic frame: the search's next probes; the guide once it is over.
void HintFrame(CGame& game);
// A new stage, or a volley fired: the guide goes.
void ClearHint();
// The guide shows (for this turn) / the search runs.
bool HintShown();
bool HintSearching();
// Where the guide aims, logical pixels; with its dots.
int HintX();
int HintY();
int HintNodeCount();
float HintNodeX(int i);
float HintNodeY(int i);
