// PlayerStore on one SQLite file: WAL journal, full sync on every commit, prepared statements
// only, one connection behind a mutex. A process killed at any point leaves the last committed
// state behind.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/player_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tamble {

class SqliteStore final : public PlayerStore {
public:
    static constexpr int kSchemaVersion = 1;

    // Opens or creates the database (a new file is readable by its owner only); ":memory:" for
    // a private one. Null, with the reason in `error`, when the file is not a database, holds
    // a newer schema or cannot be opened.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error);
    ~SqliteStore() override;

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    StoreStatus Login(const std::string& account, const std::string& keyHash, int64_t now,
                      PlayerRecord* player) override;
    StoreStatus Find(int64_t userCode, PlayerRecord* player) override;
    StoreStatus ApplyPoints(const PointsChange& change, PointsResult* result) override;
    StoreStatus AddRegistration(const std::string& regId, int64_t now) override;

private:
    SqliteStore() = default;
    bool Prepare(std::string* error);
    void Fail(const char* what);
    StoreStatus ApplyPointsLocked(const PointsChange& change, PointsResult* result);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* relogin_ = nullptr;
    sqlite3_stmt* newPlayer_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* readPoints_ = nullptr;
    sqlite3_stmt* writePoints_ = nullptr;
    sqlite3_stmt* addRegistration_ = nullptr;
};

}  // namespace tamble
