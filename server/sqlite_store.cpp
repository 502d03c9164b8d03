/*
 * Keeps players and push registrations in a SQLite database. Changes from all threads go through
 * Write, which gathers them into batches, so that one transaction and one disk sync serve many
 * callers; each change runs in its own savepoint and can fail alone. With a database on disk,
 * lookups use a second, read-only connection and do not wait for commits, and a background thread
 * copies the write-ahead log back through a third. An in-memory database has a single connection,
 * which lookups and writes share under one mutex. Callers get their results after the commit, not
 * before.
 */
#include "server/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>

#include "server/points_rule.h"
#include "server/server_log.h"

namespace tamble {

namespace {

// Version 1. Later versions add their steps after it, each in the opening transaction.
const char kSchemaV1[] = R"sql(
CREATE TABLE players (
    user_code     INTEGER PRIMARY KEY AUTOINCREMENT,
    account       TEXT NOT NULL UNIQUE,
    key_hash      BLOB NOT NULL,
    game_money    INTEGER NOT NULL DEFAULT 0 CHECK (game_money >= 0),
    user_data     TEXT NOT NULL DEFAULT '',
    earned_day    INTEGER NOT NULL DEFAULT 0,
    earned_today  INTEGER NOT NULL DEFAULT 0 CHECK (earned_today >= 0),
    created_at    INTEGER NOT NULL,
    last_login_at INTEGER NOT NULL
);
CREATE TABLE registrations (
    reg_id     TEXT PRIMARY KEY,
    created_at INTEGER NOT NULL
) WITHOUT ROWID;
PRAGMA user_version = 1;
)sql";

// Resets a statement when the scope ends, so no statement keeps a read open.
class Reset {
public:
    explicit Reset(sqlite3_stmt* statement) : statement_(statement) {}
    // Runs after the return value has been worked out, so a function may return what it read from
    // the statement. Clearing the bindings also frees the copies SQLite made of bound text.
    ~Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* statement_;
};

// SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go away before the statement
// runs. The length is passed along, so a zero byte does not end the text early.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void BindBlob(sqlite3_stmt* statement, int index, const std::string& bytes) {
    sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
}

// Copies the bytes out, because SQLite's pointer dies with the next step or reset. The pointer is
// null for NULL and for an empty value, and both become an empty string.
std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    const void* data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                : std::string();
}

// Runs a statement that returns no rows.
bool StepDone(sqlite3_stmt* statement) {
    Reset reset(statement);
    return sqlite3_step(statement) == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error) {
    // Creating the file here affects new files alone: the mode given to open does not change one
    // that exists.
    if (path != ":memory:") {
        // SQLite would create it world-readable; its journals take the file's mode.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            *error = "cannot open " + path;
            return nullptr;
        }
        ::close(fd);
    }
    // Owns the connections and statements from now on, so each early return below closes what was
    // opened so far through the destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    // NOMUTEX switches off SQLite's own locking of the connection, so two threads must not use db_
    // at once; after opening, mutex_ sees to that. On failure the handle is usually still set and
    // holds the message, and it is null when memory ran out.
    if (sqlite3_open_v2(path.c_str(), &store->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = path + ": " + (store->db_ ? sqlite3_errmsg(store->db_) : "out of memory");
        return nullptr;
    }
    sqlite3_extended_result_codes(store->db_, 1);
    // Another process (an operator's shell) may hold the file for a moment.
    sqlite3_busy_timeout(store->db_, 5000);

    sqlite3* db = store->db_;
    // Reads the message of the latest call on db, so it has to come directly after the call that
    // failed.
    const auto fail = [&](const char* what) {
        *error = path + ": " + what + ": " + sqlite3_errmsg(db);
        return nullptr;
    };
    // The write-ahead log lets lookups read while a commit is under way.
    if (sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot use it as a database");
    // In this mode each commit waits for the disk, so a change reported as stored survives a power
    // cut. That wait is the cost that the batches in Write spread over many callers.
    if (sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot set the sync mode");

    // The schema is read and created in one transaction, so two servers opening a new file
    // at once cannot both create it.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot lock the database");
    // A new file has user_version 0, so -1 is free to mean that the version could not be read.
    int version = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    // Finalized before the transaction ends, so the version query does not stay open across COMMIT
    // or ROLLBACK. A null statement, left by a failed prepare, is accepted.
    sqlite3_finalize(statement);
    bool ok = true;
    if (version < 0) {
        ok = false;
        *error = path + ": cannot read the schema version: " + sqlite3_errmsg(db);
    } else if (version > kSchemaVersion) {
        // An older server would not know what newer tables expect, so it leaves them alone.
        ok = false;
        *error = path + ": schema version " + std::to_string(version) +
                 " is newer than this server's " + std::to_string(kSchemaVersion);
    } else if (version == 0 &&
               sqlite3_exec(db, kSchemaV1, nullptr, nullptr, nullptr) != SQLITE_OK) {
        ok = false;
        *error = path + ": cannot create the schema: " + sqlite3_errmsg(db);
    }
    if (!ok) {
        // Undoes a schema created halfway; a new file is back at version 0 and the next start can
        // try again.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return nullptr;
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot store the schema");
    // Has to follow the schema: SQLite looks up tables and columns when it prepares a statement.
    if (!store->Prepare(error)) return nullptr;

    const char kFind[] = "SELECT game_money, user_data FROM players WHERE user_code = ?1";
    // A second connection to ":memory:" would open another, empty database, so the extra
    // connections and the thread are for files alone.
    if (path != ":memory:") {
        // A second connection reads the last commit while the first one waits for the disk.
        if (sqlite3_open_v2(path.c_str(), &store->readDb_,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            *error = path + ": cannot open for reading";
            return nullptr;
        }
        sqlite3_busy_timeout(store->readDb_, 5000);
        if (sqlite3_open_v2(path.c_str(), &store->checkpointDb_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            *error = path + ": cannot open for checkpoints";
            return nullptr;
        }
        sqlite3_busy_timeout(store->checkpointDb_, 5000);
        // The writer no longer copies the journal back itself at commit time.
        sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
        // The thread gets the plain pointer because the store stays at the same address when the
        // unique_ptr is moved. It starts once its connection is ready, and the destructor joins
        // it, also when the prepare below fails.
        SqliteStore* self = store.get();
        store->checkpointer_ = std::thread([self] { self->Checkpoint(); });
    }
    sqlite3* reader = store->readDb_ ? store->readDb_ : db;
    if (sqlite3_prepare_v3(reader, kFind, -1, SQLITE_PREPARE_PERSISTENT, &store->readFind_,
                           nullptr) != SQLITE_OK) {
        *error = std::string("cannot prepare a statement: ") + sqlite3_errmsg(reader);
        return nullptr;
    }
    return store;
}

// Body of the background thread. It wakes every half second, or at once when the destructor sets
// stopping_. The mutex is released while waiting and held during a checkpoint, so the destructor
// waits for one in progress. A failed checkpoint is logged and tried again at the next round,
// since the log keeps its pages until they are copied.
void SqliteStore::Checkpoint() {
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    while (!checkpointStop_.wait_for(lock, std::chrono::milliseconds(500),
                                     [this] { return stopping_; })) {
        // Passive: it never makes a writer or a reader wait, and copies what it can.
        int logPages = 0, copied = 0;
        if (sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages,
                                      &copied) != SQLITE_OK)
            ServerLog("store: checkpoint failed: %s", sqlite3_errmsg(checkpointDb_));
    }
}

// The order matters. The thread stops first, because it uses checkpointDb_, and statements are
// finalized before their connections, because sqlite3_close refuses a connection that still has
// some. After a failed Open, handles that were not reached are null, which SQLite accepts. No
// other thread may be inside the store by now.
SqliteStore::~SqliteStore() {
    if (checkpointer_.joinable()) {
        {
            // Set under the mutex, or the thread could test the flag, miss the change and the
            // notification, and sleep out its full interval.
            std::lock_guard<std::mutex> lock(checkpointMutex_);
            stopping_ = true;
        }
        checkpointStop_.notify_all();
        checkpointer_.join();
    }
    sqlite3_close(checkpointDb_);
    for (sqlite3_stmt* statement :
         {begin_, commit_, rollback_, savepoint_, release_, rollbackTo_, relogin_, newPlayer_,
          readPoints_, writePoints_, addRegistration_, readFind_})
        sqlite3_finalize(statement);
    sqlite3_close(readDb_);
    sqlite3_close(db_);
}

// Compiles the statements once for the life of the store. Each pair names the member to fill and
// its SQL; if one fails, the destructor finalizes those before it. BEGIN IMMEDIATE takes the write
// lock at the start, so a batch meets another process there and not in the middle of its changes.
bool SqliteStore::Prepare(std::string* error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&savepoint_, "SAVEPOINT change"},
        {&release_, "RELEASE change"},
        {&rollbackTo_, "ROLLBACK TO change"},
        // Update first: an upsert would spend an AUTOINCREMENT value on every later login.
        {&relogin_,
         "UPDATE players SET key_hash = ?2, last_login_at = ?3 WHERE account = ?1 "
         "RETURNING user_code, game_money, user_data"},
        {&newPlayer_,
         "INSERT INTO players (account, key_hash, created_at, last_login_at) "
         "VALUES (?1, ?2, ?3, ?3) RETURNING user_code, game_money, user_data"},
        {&readPoints_,
         "SELECT key_hash, game_money, earned_day, earned_today FROM players "
         "WHERE user_code = ?1"},
        {&writePoints_,
         "UPDATE players SET game_money = ?2, earned_day = ?3, earned_today = ?4, "
         "user_data = ?5 WHERE user_code = ?1"},
        {&addRegistration_,
         "INSERT INTO registrations (reg_id, created_at) VALUES (?1, ?2) "
         "ON CONFLICT (reg_id) DO NOTHING"},
    };
    for (const auto& [slot, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) !=
            SQLITE_OK) {
            *error = std::string("cannot prepare a statement: ") + sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

// Needs mutex_ held, and has to come before another call on db_ replaces the message.
void SqliteStore::Fail(const char* what) {
    ServerLog("store: %s failed: %s", what, sqlite3_errmsg(db_));
}

// Runs one change as part of a batch and returns once that batch is committed or has failed.
// Suppose A is committing when B and C arrive: both queue and wait, then whichever wakes first
// commits both in one transaction, and the other finds its change done. The change may therefore
// run on another caller's thread. It can still use references to its own caller's locals, because
// that caller is blocked here.
StoreStatus SqliteStore::Write(std::function<StoreStatus()> run) {
    // Lives on this stack while the queue points to it, so this function must not return before
    // done is set.
    Pending pending;
    pending.run = std::move(run);
    std::unique_lock<std::mutex> lock(queueMutex_);
    queue_.push_back(&pending);
    // Whoever finds no commit under way commits everything queued so far, its own change
    // included; the others wait for the commit that holds theirs.
    while (!pending.done) {
        if (committing_) {
            // A wakeup proves nothing by itself, so the loop looks at done and committing_ again.
            queueChanged_.wait(lock);
            continue;
        }
        committing_ = true;
        std::vector<Pending*> batch;
        // Leaves queue_ empty for changes that arrive during the commit; they form the next batch.
        batch.swap(queue_);
        // Released so that others can queue while the disk works. committing_ keeps them from
        // starting a second batch meanwhile.
        lock.unlock();
        CommitBatch(batch);
        lock.lock();
        committing_ = false;
        // Once the lock is released after this, the owners may return and their entries are gone,
        // so the batch must not be touched again.
        for (Pending* done : batch) done->done = true;
        queueChanged_.notify_all();
    }
    return pending.status;
}

// Runs the batch in one transaction and gives each entry its status. mutex_ keeps the whole
// transaction apart from lookups that share db_.
void SqliteStore::CommitBatch(const std::vector<Pending*>& batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!StepDone(begin_)) {
        Fail("begin");
        for (Pending* pending : batch) pending->status = StoreStatus::kError;
        return;
    }
    for (Pending* pending : batch) {
        // A change that fails leaves no trace and takes no other change down with it.
        if (!StepDone(savepoint_)) {
            // Without a savepoint the change could not be undone alone, so it is not run.
            pending->status = StoreStatus::kError;
            continue;
        }
        pending->status = pending->run();
        // ROLLBACK TO undoes the change but leaves the savepoint open, which is why the release
        // below follows in both cases.
        if (pending->status == StoreStatus::kError) StepDone(rollbackTo_);
        if (!StepDone(release_)) pending->status = StoreStatus::kError;
    }
    if (StepDone(commit_)) return;
    // Logged before the rollback, which would replace the message.
    Fail("commit");
    // A failed COMMIT may leave the transaction open; this ends it either way.
    if (!sqlite3_get_autocommit(db_)) StepDone(rollback_);
    // Overrides what the changes reported, kOk included, because none of them was stored.
    for (Pending* pending : batch) pending->status = StoreStatus::kError;
}

StoreStatus SqliteStore::Login(const std::string& account, const std::string& keyHash, int64_t now,
                               PlayerRecord* player) {
    // A local target, so that *player stays untouched when the change ran but its commit failed.
    PlayerRecord found;
    const StoreStatus status = Write([&] { return LoginLocked(account, keyHash, now, &found); });
    if (status == StoreStatus::kOk) *player = std::move(found);
    return status;
}

// Runs inside a batch, with mutex_ held. Both statements take the same three parameters and return
// the same columns, so one loop serves both: an update that finds no row ends at once and the
// insert follows. Any other result leaves the loop and ends in the error below.
StoreStatus SqliteStore::LoginLocked(const std::string& account, const std::string& keyHash,
                                     int64_t now, PlayerRecord* player) {
    for (sqlite3_stmt* statement : {relogin_, newPlayer_}) {
        Reset reset(statement);
        BindText(statement, 1, account);
        BindBlob(statement, 2, keyHash);
        sqlite3_bind_int64(statement, 3, now);
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) continue;  // no such account yet
        if (step != SQLITE_ROW) break;
        player->userCode = sqlite3_column_int64(statement, 0);
        player->gameMoney = sqlite3_column_int64(statement, 1);
        player->userData = ColumnBytes(statement, 2);
        // The columns are read before this step, which makes them invalid. The account is unique,
        // so a single row is expected and the statement must now be finished.
        if (sqlite3_step(statement) == SQLITE_DONE) return StoreStatus::kOk;
        break;
    }
    Fail("login");
    return StoreStatus::kError;
}

StoreStatus SqliteStore::Find(int64_t userCode, PlayerRecord* player) {
    // ":memory:" has one connection, shared with the writes.
    std::unique_lock<std::mutex> shared;
    // Taken before readMutex_, and held until the row has been copied, so a lookup does not see a
    // batch that may yet be rolled back.
    if (!readDb_) shared = std::unique_lock<std::mutex>(mutex_);
    // All lookups share one prepared statement, so they take turns.
    std::lock_guard<std::mutex> lock(readMutex_);
    // A read left open would hold on to an old state of the database and keep checkpoints from
    // copying anything newer.
    Reset reset(readFind_);
    sqlite3_bind_int64(readFind_, 1, userCode);
    const int step = sqlite3_step(readFind_);
    if (step == SQLITE_DONE) return StoreStatus::kNotFound;
    if (step != SQLITE_ROW) {
        ServerLog("store: balance lookup failed: %s", sqlite3_errmsg(readDb_ ? readDb_ : db_));
        return StoreStatus::kError;
    }
    player->userCode = userCode;
    player->gameMoney = sqlite3_column_int64(readFind_, 0);
    player->userData = ColumnBytes(readFind_, 1);
    return StoreStatus::kOk;
}

StoreStatus SqliteStore::ApplyPoints(const PointsChange& change, PointsResult* result) {
    // Handed over after the commit alone, as in Login.
    PointsResult decided;
    const StoreStatus status = Write([&] { return ApplyPointsLocked(change, &decided); });
    if (status == StoreStatus::kOk) *result = decided;
    return status;
}

// Reads the player, lets DecidePoints choose, and writes the outcome, all in one transaction.
// Changes in a batch run one after another, so a second change for the same player starts from the
// balance the first one wrote.
StoreStatus SqliteStore::ApplyPointsLocked(const PointsChange& change, PointsResult* result) {
    PointsState current;
    {
        // The inner scope ends the read before the write begins; the values needed later have been
        // copied by then.
        Reset reset(readPoints_);
        sqlite3_bind_int64(readPoints_, 1, change.userCode);
        const int step = sqlite3_step(readPoints_);
        if (step == SQLITE_DONE) {
            *result = PointsResult{PointsOutcome::kUnknownUser, 0};
            // An unknown player is an answer, not a failure of the store, so the status is kOk and
            // the outcome carries the news. kError would roll back and tell the caller that the
            // database failed.
            return StoreStatus::kOk;
        }
        if (step != SQLITE_ROW) {
            Fail("add points (read)");
            return StoreStatus::kError;
        }
        current.keyHash = ColumnBytes(readPoints_, 0);
        current.gameMoney = sqlite3_column_int64(readPoints_, 1);
        current.earnedDay = sqlite3_column_int64(readPoints_, 2);
        current.earnedToday = sqlite3_column_int64(readPoints_, 3);
    }
    const PointsDecision decision = DecidePoints(current, change);
    // When the decision is not to write, the stored user data stays as it was too, since both are
    // set by the same statement.
    if (decision.write) {
        Reset reset(writePoints_);
        sqlite3_bind_int64(writePoints_, 1, change.userCode);
        sqlite3_bind_int64(writePoints_, 2, decision.next.gameMoney);
        sqlite3_bind_int64(writePoints_, 3, decision.next.earnedDay);
        sqlite3_bind_int64(writePoints_, 4, decision.next.earnedToday);
        BindText(writePoints_, 5, change.userData);
        if (sqlite3_step(writePoints_) != SQLITE_DONE) {
            Fail("add points (write)");
            return StoreStatus::kError;
        }
    }
    *result = PointsResult{decision.outcome, decision.next.gameMoney};
    return StoreStatus::kOk;
}

StoreStatus SqliteStore::AddRegistration(const std::string& regId, int64_t now) {
    return Write([&] {
        Reset reset(addRegistration_);
        BindText(addRegistration_, 1, regId);
        sqlite3_bind_int64(addRegistration_, 2, now);
        // A registration that exists already also ends in SQLITE_DONE, so repeating one succeeds
        // and keeps its first created_at.
        if (sqlite3_step(addRegistration_) == SQLITE_DONE) return StoreStatus::kOk;
        Fail("push registration");
        return StoreStatus::kError;
    });
}

}  // namespace tamble
