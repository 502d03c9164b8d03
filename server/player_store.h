// Where players live. The SQLite store serves one machine; a shared database server can take
// its place behind the same interface. Every call is one transaction and safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace tamble {

enum class StoreStatus {
    kOk,
    kNotFound,
    kError,  // the database failed; nothing was changed
};

struct PlayerRecord {
    int64_t userCode = 0;
    int64_t gameMoney = 0;  // coins, never below 0
    std::string userData;   // the game's progress note, as last stored
};

// One coin change of an add-points request.
struct PointsChange {
    int64_t userCode = 0;
    std::string keyHash;  // hash of the login key the request carries
    int64_t amount = 0;   // signed coins
    std::string userData;
    int64_t utcDay = 0;          // days since the epoch, UTC: the day the earnings count in
    int64_t dailyEarnLimit = 0;  // coins a player may earn in one day
};

enum class PointsOutcome {
    kApplied,
    kUnknownUser,
    kStaleKey,    // another login replaced the key; nothing stored
    kDailyLimit,  // the coins were refused; the user data was still stored
};

struct PointsResult {
    PointsOutcome outcome = PointsOutcome::kUnknownUser;
    int64_t gameMoney = 0;  // balance after the request (0 for an unknown user)
};

class PlayerStore {
public:
    virtual ~PlayerStore() = default;

    // Makes the account's player on its first login; either way the key hash replaces the
    // previous one, so a login elsewhere turns the old key stale.
    virtual StoreStatus Login(const std::string& account, const std::string& keyHash, int64_t now,
                              PlayerRecord* player) = 0;
    // kNotFound for an unknown user code.
    virtual StoreStatus Find(int64_t userCode, PlayerRecord* player) = 0;
    // Checks the key and applies the change by DecidePoints, atomically.
    virtual StoreStatus ApplyPoints(const PointsChange& change, PointsResult* result) = 0;
    // Keeps a push registration id once.
    virtual StoreStatus AddRegistration(const std::string& regId, int64_t now) = 0;
};

}  // namespace tamble
