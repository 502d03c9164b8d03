/*
 * Works on a copy of the current state and touches no database; the caller stores that copy only
 * when write is set.
 */
#include "server/points_rule.h"

#include "server/login_key.h"

namespace tamble {

PointsDecision DecidePoints(const PointsState& current, const PointsChange& change) {
    PointsDecision decision;
    decision.next = current;
    if (!SameKeyHash(current.keyHash, change.keyHash)) {
        decision.outcome = PointsOutcome::kStaleKey;
        return decision;
    }
    decision.write = true;
    PointsState& next = decision.next;
    if (next.earnedDay != change.utcDay) {
        next.earnedDay = change.utcDay;
        next.earnedToday = 0;
    }
    if (change.amount > 0) {
        // Subtracting from the limit keeps a huge amount from overflowing a sum. With a limit of
        // 1000 and 900 already earned, 100 passes and 101 is refused.
        if (change.amount > change.dailyEarnLimit - next.earnedToday) {
            decision.outcome = PointsOutcome::kDailyLimit;
            return decision;
        }
        next.earnedToday += change.amount;
    }
    next.gameMoney = current.gameMoney + change.amount;
    if (next.gameMoney < 0) next.gameMoney = 0;
    decision.outcome = PointsOutcome::kApplied;
    return decision;
}

}  // namespace tamble
