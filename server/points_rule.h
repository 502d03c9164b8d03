// The add-points rule, shared by every store so that they agree: the store reads the player's
// row, decides here and writes the result in the same transaction.
#pragma once

#include <cstdint>
#include <string>

#include "server/player_store.h"

namespace tamble {

struct PointsState {
    std::string keyHash;
    int64_t gameMoney = 0;
    int64_t earnedDay = 0;    // UTC day that earnedToday counts
    int64_t earnedToday = 0;  // coins earned that day
};

struct PointsDecision {
    PointsOutcome outcome = PointsOutcome::kStaleKey;
    bool write = false;  // store `next` and the change's user data
    PointsState next;
};

// A stale key changes nothing. Earnings (positive amounts) that would take the day's total
// past the limit are refused whole; the user data is stored anyway, since the stage was still
// played. A debit larger than the balance empties it: the game only spends what it shows, so
// a shortfall means the server's balance is the one to trust, and refusing would leave the
// game resending the same request for ever.
PointsDecision DecidePoints(const PointsState& current, const PointsChange& change);

}  // namespace tamble
