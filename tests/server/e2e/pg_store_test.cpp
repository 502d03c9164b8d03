// PgStore on a private PostgreSQL cluster: the outcomes of each call, the schema made once and
// guarded against a newer one, racing first logins, and a connection cut under it.
#include "server/pg_store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/e2e/pg_cluster.h"
#include "server/login_key.h"
#include "server/points_change.h"

namespace {

using tamble::PgStore;
using tamble::PointsOutcome;
using tamble::StoreStatus;

// Runs statements on a connection of the test's own; true when all succeed.
bool Exec(const std::string& url, const char* sql) {
    PGconn* connection = PQconnectdb(url.c_str());
    // Statements joined by semicolons run as one transaction and stop at the first error, so the
    // single status returned speaks for all of them. A failed connection gives an error status
    // too, and the answer is false.
    PGresult* result = PQexec(connection, sql);
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    PQfinish(connection);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The 100 is the day's earning limit that the cases below are worked out against.
tamble::PointsChange Change(int64_t userCode, const std::string& key, int64_t amount) {
    return server_test::PointsChangeOf(userCode, key, amount, 100);
}

// One cluster serves the whole suite, since making one is slow, and SetUp drops the tables so that
// no test sees another's rows.
class PgStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string bin = server_test::PgCluster::FindBinDir();
        // Leaves cluster_ null, which SetUp turns into a skip of each test.
        if (bin.empty()) return;
        cluster_ = new server_test::PgCluster();
        std::string error;
        // The reason is kept so that SetUp can fail every test with it; cluster_ stays set, which
        // tells this case from a missing installation.
        if (!cluster_->Start(bin, &error)) startError_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        // The cluster's destructor stops the database. Deleting a null pointer does nothing, so a
        // skipped suite passes through here as well.
        delete cluster_;
        delete startError_;
        cluster_ = nullptr;
        startError_ = nullptr;
    }

    void SetUp() override {
        if (!cluster_)
            GTEST_SKIP() << "PostgreSQL's initdb and pg_ctl are not installed "
                            "(scripts/bootstrap.sh installs the postgresql package)";
        ASSERT_FALSE(startError_) << *startError_;
        // Each test starts on an empty database.
        ASSERT_TRUE(Exec(url(),
                         "SET client_min_messages = warning; "
                         "DROP TABLE IF EXISTS players, registrations, tamble_schema"));
    }

    static std::string url() { return cluster_->Url(); }

    static std::unique_ptr<PgStore> Open(int connections = 2) {
        std::string error;
        std::unique_ptr<PgStore> store = PgStore::Open(url(), connections, &error);
        // Notes the failure but still returns the null store, so callers assert on it before use.
        EXPECT_TRUE(store) << error;
        return store;
    }

    static server_test::PgCluster* cluster_;
    static std::string* startError_;
};

server_test::PgCluster* PgStoreTest::cluster_ = nullptr;
std::string* PgStoreTest::startError_ = nullptr;

TEST_F(PgStoreTest, AnswersEachCallAsTheSqliteStoreDoes) {
    auto store = Open();
    ASSERT_TRUE(store);
    tamble::PlayerRecord player;
    ASSERT_EQ(store->Login("acct", tamble::HashLoginKey("k1"), 100, &player), StoreStatus::kOk);
    const int64_t user = player.userCode;
    EXPECT_GT(user, 0);
    EXPECT_EQ(player.gameMoney, 0);

    struct Case {
        const char* what;
        tamble::PointsChange change;
        PointsOutcome outcome;
        int64_t balance;
    };
    // The order matters, as each case starts from what the last one left. After 60 earned, 41 more
    // would make 101 and is refused whole, while 40 makes exactly 100 and passes. Spending 130 of
    // 100 is applied and stops at 0.
    const Case cases[] = {
        {"earns", Change(user, "k1", 60), PointsOutcome::kApplied, 60},
        {"over the day's limit", Change(user, "k1", 41), PointsOutcome::kDailyLimit, 60},
        {"up to the limit", Change(user, "k1", 40), PointsOutcome::kApplied, 100},
        {"spends past the balance", Change(user, "k1", -130), PointsOutcome::kApplied, 0},
        {"a wrong key", Change(user, "k2", 5), PointsOutcome::kStaleKey, 0},
        {"an unknown user", Change(user + 1, "k1", 5), PointsOutcome::kUnknownUser, 0},
    };
    for (const Case& c : cases) {
        tamble::PointsResult result;
        ASSERT_EQ(store->ApplyPoints(c.change, &result), StoreStatus::kOk) << c.what;
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.gameMoney, c.balance) << c.what;
    }
    // On the first day these 90 would be refused, with 100 already earned. One day later the count
    // starts afresh, and the balance goes from 0 to 90.
    tamble::PointsChange nextDay = Change(user, "k1", 90);
    nextDay.utcDay += 1;
    tamble::PointsResult result;
    ASSERT_EQ(store->ApplyPoints(nextDay, &result), StoreStatus::kOk);
    EXPECT_EQ(result.outcome, PointsOutcome::kApplied);

    // A second login keeps the player and turns the first key stale.
    ASSERT_EQ(store->Login("acct", tamble::HashLoginKey("k2"), 200, &player), StoreStatus::kOk);
    EXPECT_EQ(player.userCode, user);
    EXPECT_EQ(player.gameMoney, 90);
    EXPECT_EQ(player.userData, "stage;4;");
    ASSERT_EQ(store->ApplyPoints(Change(user, "k1", 1), &result), StoreStatus::kOk);
    EXPECT_EQ(result.outcome, PointsOutcome::kStaleKey);

    EXPECT_EQ(store->Find(user, &player), StoreStatus::kOk);
    EXPECT_EQ(player.gameMoney, 90);
    EXPECT_EQ(store->Find(user + 1, &player), StoreStatus::kNotFound);
    EXPECT_EQ(store->AddRegistration("token", 100), StoreStatus::kOk);
    // Registering the same token again is a success, not an error.
    EXPECT_EQ(store->AddRegistration("token", 101), StoreStatus::kOk);
    // Text the database cannot hold fails that one call only.
    EXPECT_EQ(store->Login(std::string("a\0b", 3), tamble::HashLoginKey("k"), 1, &player),
              StoreStatus::kError);
    // The explicit length of 3 above keeps the zero byte inside the account name. This call shows
    // that the store still works after that error.
    EXPECT_EQ(store->Find(user, &player), StoreStatus::kOk);
}

TEST_F(PgStoreTest, MakesTheSchemaOnceAndRefusesANewerOne) {
    {
        // Servers starting together all find one schema.
        std::vector<std::thread> starts;
        std::atomic<int> opened{0};
        for (int i = 0; i < 4; ++i)
            starts.emplace_back([&] {
                std::string error;
                if (PgStore::Open(url(), 1, &error)) ++opened;
            });
        for (std::thread& start : starts) start.join();
        EXPECT_EQ(opened.load(), 4);
    }
    // Raises the stored version above the one this build knows, after the threads have finished
    // opening.
    ASSERT_TRUE(Exec(url(), "UPDATE tamble_schema SET version = 2"));
    std::string error;
    EXPECT_FALSE(PgStore::Open(url(), 1, &error));
    // Checks the wording, so that a failure for some other reason, such as a lost connection, does
    // not pass for the refusal.
    EXPECT_NE(error.find("schema version 2 is newer"), std::string::npos) << error;
}

TEST_F(PgStoreTest, RacingFirstLoginsMakeOnePlayer) {
    // Two stores stand in for two servers. Odd threads use the first and even ones the second,
    // four on each, which matches the four connections asked for.
    auto first = Open(4);
    auto second = Open(4);
    ASSERT_TRUE(first && second);
    std::vector<std::thread> logins;
    // A failed login leaves its -1, which makes a second value in the set below. If all eight
    // failed the set would still have one value, hence the check that codes[0] is positive. Each
    // thread writes its own element, so no lock is needed.
    std::vector<int64_t> codes(8, -1);
    for (int i = 0; i < 8; ++i) {
        logins.emplace_back([&, i] {
            tamble::PlayerRecord player;
            PgStore& store = i % 2 ? *first : *second;
            if (store.Login("racer", tamble::HashLoginKey("k" + std::to_string(i)), 1, &player) ==
                StoreStatus::kOk)
                codes[i] = player.userCode;
        });
    }
    for (std::thread& login : logins) login.join();
    EXPECT_EQ(std::set<int64_t>(codes.begin(), codes.end()).size(), 1u);
    EXPECT_GT(codes[0], 0);
}

TEST_F(PgStoreTest, CarriesOnAfterItsConnectionsAreCut) {
    auto store = Open(2);
    ASSERT_TRUE(store);
    tamble::PlayerRecord player;
    ASSERT_EQ(store->Login("cut", tamble::HashLoginKey("k"), 1, &player), StoreStatus::kOk);
    ASSERT_TRUE(Exec(url(),
                     "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                     "WHERE application_name = 'tamble-server'"));
    tamble::PointsResult result;
    tamble::PointsChange change = Change(player.userCode, "k", 7);
    // The first call after the cut has to succeed by itself, with no retry by the caller. A
    // balance of 7, not 14, shows that the change was applied once.
    EXPECT_EQ(store->ApplyPoints(change, &result), StoreStatus::kOk);
    EXPECT_EQ(result.gameMoney, 7);
    EXPECT_EQ(store->Find(player.userCode, &player), StoreStatus::kOk);
    EXPECT_EQ(player.gameMoney, 7);
}

}  // namespace
