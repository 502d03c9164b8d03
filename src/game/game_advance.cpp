// The block advance after every volley: the rows slide a column by the stage's move mode, the
// board drops a row (5 pixels a frame), the data is rotated and renumbered, blocks left in the
// bottom rows lose the game and the next map row enters. Also the danger warning and the drop
// of an empty board.
#include "core/globals.h"
#include "core/resource_list.h"
#include "game/game.h"

namespace {

constexpr int kAdvanceStep = 5;  // pixels a frame: a 56-pixel move takes 12 frames
constexpr int kLostRow = BoardGeometry::LOST_ROW;  // a block still in row 12 or 13 ends the game

bool IsBlock(int kind) {
    return kind >= CGame::KIND_SQUARE && kind <= CGame::KIND_TRIANGLE_TR;
}

}  // namespace

int CGame::SlideOf(int row) const {
    switch (moveMode) {
        case 0:
            return row % 2 == 1 ? 1 : -1;
        case 2:
            return 1;
        case 3:
            return -1;
        default:  // 1 and every unknown mode: no sliding
            return 0;
    }
}

bool CGame::ProcessMoveBlock() {
    bool arrived = true;
    for (int r = 1; r < ROWS; ++r) {
        const int dir = SlideOf(r);
        for (int c = 0; c < COLS; ++c) {
            Cell& cell = board[r][c];
            if (cell.kind < 1) continue;
            if (cell.used == 1) {
                cell.kind = KIND_EMPTY;
                cell.used = 0;
                continue;
            }
            if (advancePhase == 0) {
                if (dir > 0) {
                    cell.x += kAdvanceStep;
                    const int next = LEFT + CELL * (c + 1);
                    if (cell.x >= next) {
                        cell.x = c == COLS - 1 ? LEFT : next;  // re-enters at the left edge
                    } else {
                        arrived = false;
                    }
                } else if (dir < 0) {
                    cell.x -= kAdvanceStep;
                    const int next = LEFT + CELL * (c - 1);
                    if (cell.x <= next) {
                        cell.x = c == 0 ? LEFT + CELL * (COLS - 1) : next;
                    } else {
                        arrived = false;
                    }
                }
            } else {
                const int next = TOP + CELL * (r + 1);
                if (cell.y + kAdvanceStep >= next) {
                    cell.y = next;
                } else {
                    cell.y += kAdvanceStep;
                    arrived = false;
                }
            }
        }
    }
    if (!arrived) return false;
    if (advancePhase == 1) return true;
    advancePhase = 1;
    return false;
}

bool CGame::CompleteAdvance() {
    for (int r = 1; r < ROWS; ++r) {
        Cell* row = board[r];
        const int dir = SlideOf(r);
        if (dir > 0) {
            const Cell last = row[COLS - 1];
            for (int c = COLS - 1; c >= 1; --c) row[c] = row[c - 1];
            row[0] = last;
        } else if (dir < 0) {
            const Cell first = row[0];
            for (int c = 0; c < COLS - 1; ++c) row[c] = row[c + 1];
            row[COLS - 1] = first;
        }
        for (int c = 0; c < COLS; ++c) {
            row[c].col = static_cast<int16_t>(c);
            row[c].row = static_cast<int16_t>(r);
            row[c].x = LEFT + CELL * c;
            row[c].y = TOP + CELL * r;
        }
    }

    bool lost = false;
    for (int r = kLostRow; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            Cell& cell = board[r][c];
            if (IsBlock(cell.kind)) {
                lost = true;
            } else if (cell.kind >= KIND_EXTRA_BALL) {
                if (cell.kind == KIND_EXTRA_BALL) ++ballCount;  // collected on its way out
                cell.kind = KIND_EMPTY;
            }
        }
    }

    CheckWarning();
    InsertStageModeInvader(false);
    MakeBlockColorInfo();
    return lost;
}

void CGame::CheckWarning() {
    warningLevel = 0;
    for (int r = 12; r >= 9 && warningLevel == 0; --r) {
        // Columns 9 and 10 are not looked at.
        for (int c = 0; c <= 8; ++c) {
            if (IsBlock(board[r][c].kind)) {
                warningLevel = r - 8;
                break;
            }
        }
    }
    if (warningLevel < 3) {
        warningLevel = 0;
    } else {
        PlaySound(resources::SOUND_WARNING);
    }
}

void CGame::CheckDrop() {
    for (int r = 1; r < ROWS; ++r) {
        for (int c = 0; c <= 8; ++c) {
            if (board[r][c].kind > 0) return;
        }
    }
    EnterAdvance();
}
