#include "server/points_rule.h"

#include <gtest/gtest.h>

namespace {

using tamble::PointsOutcome;

TEST(DecidePointsTest, Table) {
    struct Case {
        const char* name;
        int64_t money, earnedDay, earnedToday;  // stored
        const char* key;                        // carried by the request
        int64_t amount, day;
        PointsOutcome outcome;
        bool write;
        int64_t nextMoney, nextEarned;
    };
    const Case cases[] = {
        {"earning", 100, 7, 0, "k", 50, 7, PointsOutcome::kApplied, true, 150, 50},
        {"up to the limit", 0, 7, 2999, "k", 1, 7, PointsOutcome::kApplied, true, 1, 3000},
        {"past the limit", 0, 7, 2999, "k", 2, 7, PointsOutcome::kDailyLimit, true, 0, 2999},
        {"new day resets", 0, 6, 3000, "k", 3000, 7, PointsOutcome::kApplied, true, 3000, 3000},
        {"alone past the limit", 0, 6, 0, "k", 3001, 7, PointsOutcome::kDailyLimit, true, 0, 0},
        {"spending", 300, 7, 3000, "k", -200, 7, PointsOutcome::kApplied, true, 100, 3000},
        {"overspending", 30, 7, 0, "k", -200, 7, PointsOutcome::kApplied, true, 0, 0},
        {"nothing", 30, 7, 10, "k", 0, 7, PointsOutcome::kApplied, true, 30, 10},
        {"stale key", 30, 7, 10, "old", 5, 7, PointsOutcome::kStaleKey, false, 30, 10},
        {"empty key", 30, 7, 10, "", 5, 7, PointsOutcome::kStaleKey, false, 30, 10},
    };
    for (const Case& c : cases) {
        const tamble::PointsState current{"k", c.money, c.earnedDay, c.earnedToday};
        tamble::PointsChange change;
        change.keyHash = c.key;
        change.amount = c.amount;
        change.utcDay = c.day;
        change.dailyEarnLimit = 3000;
        const tamble::PointsDecision decision = tamble::DecidePoints(current, change);
        EXPECT_EQ(decision.outcome, c.outcome) << c.name;
        EXPECT_EQ(decision.write, c.write) << c.name;
        EXPECT_EQ(decision.next.gameMoney, c.nextMoney) << c.name;
        EXPECT_EQ(decision.next.earnedToday, c.nextEarned) << c.name;
        EXPECT_EQ(decision.next.keyHash, "k") << c.name;
    }
}

}  // namespace
