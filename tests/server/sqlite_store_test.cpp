#include "server/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/temp_dir.h"
#include "server/login_key.h"
#include "server/points_change.h"

namespace {

using tamble::SqliteStore;
using tamble::StoreStatus;

// Runs one statement on the file with a connection of its own; the first column of the
// first row, as text.
std::string Query(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string value = "<error>";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                value = text ? reinterpret_cast<const char*>(text) : "";
            } else if (step == SQLITE_DONE) {
                value = "";
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

tamble::PointsChange Change(int64_t userCode, const std::string& key, int64_t amount) {
    return server_test::PointsChangeOf(userCode, key, amount, 1000000);
}

class SqliteStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteStore> Open() {
        std::string error;
        auto store = SqliteStore::Open(path_, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    backends_test::TempDir dir_;
    const std::string path_ = dir_.file("players.db");
};

TEST_F(SqliteStoreTest, KeepsPlayersAcrossReopening) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        tamble::PlayerRecord player;
        ASSERT_EQ(store->Login("acct", tamble::HashLoginKey("k1"), 100, &player), StoreStatus::kOk);
        EXPECT_EQ(player.userCode, 1);
        tamble::PointsResult result;
        ASSERT_EQ(store->ApplyPoints(Change(1, "k1", 70), &result), StoreStatus::kOk);
        EXPECT_EQ(result.outcome, tamble::PointsOutcome::kApplied);
        ASSERT_EQ(store->AddRegistration("token", 100), StoreStatus::kOk);
        ASSERT_EQ(store->AddRegistration("token", 101), StoreStatus::kOk);
    }
    auto store = Open();
    ASSERT_TRUE(store);
    tamble::PlayerRecord player;
    ASSERT_EQ(store->Find(1, &player), StoreStatus::kOk);
    EXPECT_EQ(player.gameMoney, 70);
    EXPECT_EQ(player.userData, "stage;4;");
    EXPECT_EQ(store->Find(2, &player), StoreStatus::kNotFound);
    store.reset();

    EXPECT_EQ(Query(path_, "SELECT count(*) FROM registrations"), "1");
    // Only a hash of the key is kept.
    EXPECT_EQ(Query(path_, "SELECT length(key_hash) FROM players"), "32");
    EXPECT_EQ(Query(path_, "SELECT count(*) FROM players WHERE key_hash = 'k1'"), "0");
    EXPECT_EQ(Query(path_, "PRAGMA user_version"), "1");
    EXPECT_EQ(Query(path_, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Query(path_, "PRAGMA integrity_check"), "ok");
}

TEST_F(SqliteStoreTest, NewFilesAreTheOwnersAlone) {
    ASSERT_TRUE(Open());
    struct stat info {};
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SqliteStoreTest, RefusesFilesItCannotServe) {
    struct Case {
        const char* name;
        std::function<std::string()> make;  // the path to open
        const char* error;
    };
    const Case cases[] = {
        {"not a database",
         [&] {
             std::ofstream(path_) << std::string(8192, 'x');
             return path_;
         },
         "cannot use it as a database"},
        {"newer schema",
         [&] {
             Query(path_, "PRAGMA user_version = 2");
             return path_;
         },
         "schema version 2 is newer"},
        {"a folder", [&] { return dir_.path(); }, "cannot open"},
        {"missing folder", [&] { return dir_.file("none/players.db"); }, "cannot open"},
    };
    for (const Case& c : cases) {
        std::remove(path_.c_str());
        const std::string path = c.make();
        std::string error;
        EXPECT_FALSE(SqliteStore::Open(path, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// Every worker's change lands exactly once.
TEST_F(SqliteStoreTest, ConcurrentChangesAreAllApplied) {
    auto store = Open();
    ASSERT_TRUE(store);
    tamble::PlayerRecord player;
    ASSERT_EQ(store->Login("acct", tamble::HashLoginKey("k"), 0, &player), StoreStatus::kOk);
    constexpr int kThreads = 4;
    constexpr int kChanges = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < kChanges; ++i) {
                tamble::PointsResult result;
                store->ApplyPoints(Change(1, "k", 1), &result);
                tamble::PlayerRecord seen;
                store->Find(1, &seen);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    ASSERT_EQ(store->Find(1, &player), StoreStatus::kOk);
    EXPECT_EQ(player.gameMoney, kThreads * kChanges);
}

// Changes that share a commit still see each other in order: the day's limit holds across them
// exactly, each thread's own account gets all its changes, and stale keys change nothing.
TEST_F(SqliteStoreTest, ChangesThatShareACommitKeepTheLimitAndTheBalancesExact) {
    auto store = Open();
    ASSERT_TRUE(store);
    constexpr int kThreads = 16;
    constexpr int kChanges = 20;
    tamble::PlayerRecord player;
    ASSERT_EQ(store->Login("shared", tamble::HashLoginKey("s"), 0, &player), StoreStatus::kOk);
    for (int t = 0; t < kThreads; ++t)
        ASSERT_EQ(store->Login("own-" + std::to_string(t), tamble::HashLoginKey("o"), 0, &player),
                  StoreStatus::kOk);
    std::atomic<int> applied{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kChanges; ++i) {
                tamble::PointsChange shared = Change(1, "s", 10);
                shared.dailyEarnLimit = 500;
                tamble::PointsResult result;
                if (store->ApplyPoints(shared, &result) != StoreStatus::kOk) ++failures;
                if (result.outcome == tamble::PointsOutcome::kApplied) ++applied;
                if (store->ApplyPoints(Change(2 + t, "o", 1), &result) != StoreStatus::kOk ||
                    result.outcome != tamble::PointsOutcome::kApplied)
                    ++failures;
                if (store->ApplyPoints(Change(2 + t, "stale", 1000), &result) != StoreStatus::kOk ||
                    result.outcome != tamble::PointsOutcome::kStaleKey)
                    ++failures;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(applied, 50);
    ASSERT_EQ(store->Find(1, &player), StoreStatus::kOk);
    EXPECT_EQ(player.gameMoney, 500);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(store->Find(2 + t, &player), StoreStatus::kOk);
        EXPECT_EQ(player.gameMoney, kChanges) << t;
    }
    store.reset();
    EXPECT_EQ(Query(path_, "SELECT SUM(game_money) FROM players"),
              std::to_string(500 + kThreads * kChanges));
}

TEST(SqliteStoreMemoryTest, StaleKeysChangeNothing) {
    std::string error;
    auto store = SqliteStore::Open(":memory:", &error);
    ASSERT_TRUE(store) << error;
    tamble::PlayerRecord player;
    ASSERT_EQ(store->Login("a", tamble::HashLoginKey("old"), 0, &player), StoreStatus::kOk);
    ASSERT_EQ(store->Login("a", tamble::HashLoginKey("new"), 1, &player), StoreStatus::kOk);
    EXPECT_EQ(player.userCode, 1);
    tamble::PointsResult result;
    ASSERT_EQ(store->ApplyPoints(Change(1, "old", 5), &result), StoreStatus::kOk);
    EXPECT_EQ(result.outcome, tamble::PointsOutcome::kStaleKey);
    ASSERT_EQ(store->ApplyPoints(Change(2, "new", 5), &result), StoreStatus::kOk);
    EXPECT_EQ(result.outcome, tamble::PointsOutcome::kUnknownUser);
    ASSERT_EQ(store->Find(1, &player), StoreStatus::kOk);
    EXPECT_EQ(player.gameMoney, 0);
    EXPECT_EQ(player.userData, "");
}

}  // namespace
