// PlayerStore on a PostgreSQL database that several servers share. Each coin change locks its
// player's row (SELECT ... FOR UPDATE) for the length of one transaction, so changes and logins
// for one account from any number of processes take effect one after another. A small pool of
// connections serves the worker threads; a lost connection is opened again, and a call is
// repeated on it only when nothing of it can have been committed.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/player_store.h"

typedef struct pg_conn PGconn;

namespace tamble {

class PgStore final : public PlayerStore {
public:
    static constexpr int kSchemaVersion = 1;

    // True for "postgresql://..." and "postgres://...".
    static bool IsUrl(const std::string& db);
    // The URL without its password, for logs.
    static std::string Describe(const std::string& url);

    // Connects and creates the schema when the database has none yet (safe when several
    // servers start at once). Null, with the reason in `error`, when the database cannot be
    // reached or holds a newer schema.
    static std::unique_ptr<PgStore> Open(const std::string& url, int connections,
                                         std::string* error);
    ~PgStore() override;

    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    StoreStatus Login(const std::string& account, const std::string& keyHash, int64_t now,
                      PlayerRecord* player) override;
    StoreStatus Find(int64_t userCode, PlayerRecord* player) override;
    StoreStatus ApplyPoints(const PointsChange& change, PointsResult* result) override;
    StoreStatus AddRegistration(const std::string& regId, int64_t now) override;

private:
    class Lease;
    // How a call on one connection ended.
    enum class Attempt {
        kDone,
        kFailed,     // the database refused it; the transaction, if any, was rolled back
        kLost,       // the connection broke before anything could be committed
        kUncertain,  // the connection broke while a commit was on its way
    };

    PgStore() = default;
    PGconn* Connect(std::string* error);
    PGconn* Acquire();
    void Release(PGconn* connection);
    bool Reconnect(PGconn* connection);
    // Runs `attempt` on a pooled connection, once more on a fresh one when the first was lost.
    template <typename Fn>
    StoreStatus Run(const char* what, Fn attempt);

    Attempt TryLogin(PGconn* connection, const std::string& account, const std::string& keyHash,
                     int64_t now, PlayerRecord* player);
    Attempt TryFind(PGconn* connection, int64_t userCode, PlayerRecord* player, bool* found);
    Attempt TryApplyPoints(PGconn* connection, const PointsChange& change, PointsResult* result);
    Attempt TryAddRegistration(PGconn* connection, const std::string& regId, int64_t now);

    std::string url_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<PGconn*> idle_;
    std::vector<PGconn*> all_;
    size_t capacity_ = 1;
};

}  // namespace tamble
