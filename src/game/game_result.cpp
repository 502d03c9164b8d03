/*
 * Turns the current stage into text by reading the game object and the stage and block-count
 * globals, and changes none of them. The values are numbers and three fixed words, so nothing
 * needs JSON escaping.
 */
#include "game/game_result.h"

#include "core/globals.h"
#include "game/game.h"

std::string GameResultJson(const CGame& g, int turns, long frames) {
    // Written by hand to keep the fields in their documented order.
    const char* end = g.endState == CGame::END_CLEAR  ? "clear"
                      : g.endState == CGame::END_OVER ? "over"
                                                      : "playing";
    std::string out = "{\"stage\":" + std::to_string(g_SelectStage) +
                      ",\"turns\":" + std::to_string(turns) + ",\"end\":\"" + end +
                      "\",\"score\":" + std::to_string(g.score) +
                      ",\"ballCount\":" + std::to_string(g.ballCount) +
                      ",\"destroyed\":" + std::to_string(g_CurInvader) +
                      ",\"total\":" + std::to_string(g_TotalInvader) +
                      ",\"frames\":" + std::to_string(frames) + ",\"board\":[";
    for (int r = 0; r < CGame::ROWS; ++r) {
        // A comma goes before each item but the first, here and for the cells below, so no array
        // ends in a trailing comma, which JSON forbids.
        out += r ? ",[" : "[";
        for (int c = 0; c < CGame::COLS; ++c) {
            const CGame::Cell& cell = g.board[r][c];
            out += c ? ",[" : "[";
            out += std::to_string(cell.kind) + "," + std::to_string(cell.hp) + "]";
        }
        out += "]";
    }
    return out + "]}";
}
