// The game screen's state as one JSON object, written by the simulator and by the headless
// runner's --dump-state: {"stage","turns","end","score","ballCount","destroyed","total",
// "frames","board"}, `board` the 14 rows of 11 [kind, hp] pairs.
#pragma once

#include <string>

class CGame;

// `turns` (volleys fired) and `frames` (frames the game screen ran) are counted by the driver.
std::string GameResultJson(const CGame& game, int turns, long frames);
