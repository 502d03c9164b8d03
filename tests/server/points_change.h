// A stage's earning or spending for the store tests, on one fixed day.
#pragma once

#include <cstdint>
#include <string>

#include "server/login_key.h"
#include "server/player_store.h"

namespace server_test {

inline tamble::PointsChange PointsChangeOf(int64_t userCode, const std::string& key, int64_t amount,
                                           int64_t dailyEarnLimit) {
    tamble::PointsChange change;
    change.userCode = userCode;
    change.keyHash = tamble::HashLoginKey(key);
    change.amount = amount;
    change.userData = "stage;4;";
    change.utcDay = 20000;
    change.dailyEarnLimit = dailyEarnLimit;
    return change;
}

}  // namespace server_test
