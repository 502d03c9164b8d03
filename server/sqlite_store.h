// PlayerStore on one SQLite file: WAL journal, full sync on every commit, prepared statements
// only. Changes that arrive together share one transaction (group commit): a commit waits for
// the disk, so one commit a change would cap the server at the disk's syncs per second. Each
// change still runs alone inside its own savepoint, and none is acknowledged before the commit
// that holds it is on disk. Balance lookups use a second connection and never wait for a
// commit, and a third one copies the journal back into the database in the background, so
// that no request waits for that either. A process killed at any point leaves the last
// committed state behind.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    // One change waiting for its transaction.
    struct Pending {
        std::function<StoreStatus()> run;
        StoreStatus status = StoreStatus::kError;
        bool done = false;
    };

    SqliteStore() = default;
    bool Prepare(std::string* error);
    void Fail(const char* what);
    // Runs `run` inside the next group transaction; its status, or kError when that
    // transaction did not commit.
    StoreStatus Write(std::function<StoreStatus()> run);
    void CommitBatch(const std::vector<Pending*>& batch);
    StoreStatus LoginLocked(const std::string& account, const std::string& keyHash, int64_t now,
                            PlayerRecord* player);
    StoreStatus ApplyPointsLocked(const PointsChange& change, PointsResult* result);

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::vector<Pending*> queue_;
    bool committing_ = false;

    std::mutex mutex_;  // the writing connection
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* savepoint_ = nullptr;
    sqlite3_stmt* release_ = nullptr;
    sqlite3_stmt* rollbackTo_ = nullptr;

    std::mutex readMutex_;  // the reading connection; the writing one for ":memory:"
    sqlite3* readDb_ = nullptr;
    sqlite3_stmt* readFind_ = nullptr;

    void Checkpoint();
    sqlite3* checkpointDb_ = nullptr;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointStop_;
    bool stopping_ = false;
    std::thread checkpointer_;
    sqlite3_stmt* relogin_ = nullptr;
    sqlite3_stmt* newPlayer_ = nullptr;
    sqlite3_stmt* readPoints_ = nullptr;
    sqlite3_stmt* writePoints_ = nullptr;
    sqlite3_stmt* addRegistration_ = nullptr;
};

}  // namespace tamble
