// Three tamble-server processes on one PostgreSQL database, under concurrent load for the same
// accounts; one of them is killed mid-load and later every database connection is cut. The
// coins the servers acknowledged are what the database holds, no account earns past the day's
// limit, and a key replaced through one server is refused by another.
#include <gtest/gtest.h>
#include <json/json.h>
#include <libpq-fe.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/e2e/pg_cluster.h"
#include "server/e2e/plain_http.h"
#include "server/e2e/server_process.h"
#include "server/handlers.h"
#include "server/reply_scan.h"
#include "server/sns_token.h"

namespace {

using server_test::PlainHttpClient;
using server_test::ScanInt;
using server_test::ScanMember;
using server_test::Sent;
using server_test::ServerProcess;
using Members = std::map<std::string, std::string>;

const std::string kProgram = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-server";
constexpr int kServers = 3;
constexpr int kKilled = 1;  // the server killed mid-load
constexpr int kAccounts = 6;
constexpr int kWorkers = 12;
// These thresholds are compared with `sent`, which the workers raise. They have to keep this
// order, so that load is still running when the server is killed and again when the connections
// are cut.
constexpr int kRequestsBeforeKill = 600;
constexpr int kRequestsBeforeCut = 1200;
constexpr int kRequestsInAll = 2000;
// The run makes at most 2011 changes of up to 20 coins down, about 40,000 in all. A debit past the
// balance would leave 0 and still count as applied, and the sums of acknowledged amounts would no
// longer match the database.
constexpr int64_t kStartBalance = 1000000;  // no debit of the run can empty an account

// Every value goes out as a JSON string, numbers too: an amount of 5 is sent as "5".
std::string Body(const Members& members) {
    Json::Value body(Json::objectValue);
    for (const auto& [name, value] : members) body[name] = value;
    return Json::FastWriter().write(body);
}

// Whole days since the epoch, rounded down: second 172799 is day 1 and second 172800 is day 2. The
// result is compared with the earned_day column.
int64_t UtcDay() {
    return static_cast<int64_t>(std::time(nullptr)) / 86400;
}

// What the clients learned about one account.
struct Account {
    std::string name;
    std::string userCode;
    // Guards the key, the two sums and the uncertain list while workers run. The name and the user
    // code are set before the threads start, so they are read without it.
    std::mutex mutex;
    std::string key;  // the key of the latest login answered
    // The net sum of the amounts answered with kOk, debits being negative; acknowledgedEarnings
    // adds up the positive ones alone.
    int64_t acknowledged = 0;
    int64_t acknowledgedEarnings = 0;
    std::vector<int64_t> uncertain;  // changes sent whose outcome no reply told
    // Taken before `mutex` and held across whole requests, while `mutex` is held just for short
    // updates between requests.
    std::mutex loginTurn;            // one login of the account at a time, so `key` is the latest
};

// True when some of the uncertain changes account for the difference between the database
// and the acknowledged changes, in the balance and (unless the day changed during the run) in
// the day's earnings at once.
bool Explains(int64_t moneyGap, int64_t earningsGap, bool sameDay,
              const std::vector<int64_t>& uncertain) {
    const size_t n = uncertain.size();
    // Each mask is one choice of the changes that did take place, bit i standing for uncertain[i].
    // With {5, -3, 7} and gaps of 2 coins and 5 earned, mask 3 picks 5 and -3 and fits both. Mask
    // 0 picks nothing, so an empty list demands that the money gap be 0. The work doubles with
    // each entry, so callers must keep the list short.
    for (uint64_t mask = 0; mask < (uint64_t{1} << n); ++mask) {
        int64_t money = 0;
        int64_t earnings = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!(mask >> i & 1)) continue;
            money += uncertain[i];
            if (uncertain[i] > 0) earnings += uncertain[i];
        }
        // One and the same choice has to fit both gaps. Once the day has changed, the stored
        // earnings no longer cover the whole run, so the money alone decides.
        if (money == moneyGap && (!sameDay || earnings == earningsGap)) return true;
    }
    return false;
}

// The test's own connection to the database, past the servers, so that the final check reads the
// stored rows and not what a server says about them.
class Database {
public:
    // PQconnectdb hands back an object even when the connection fails, so callers check ok()
    // first, and PQfinish is due either way.
    explicit Database(const std::string& url) : connection_(PQconnectdb(url.c_str())) {}
    ~Database() { PQfinish(connection_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool ok() const { return PQstatus(connection_) == CONNECTION_OK; }
    std::string error() const { return PQerrorMessage(connection_); }

    // Runs `sql` with text parameters; the rows as text, or false on an error.
    bool Query(const char* sql, const std::vector<std::string>& params,
               std::vector<std::vector<std::string>>* rows = nullptr) {
        // The pointers borrow from `params`, which outlives the call. No parameter types are
        // given, so PostgreSQL infers them from the statement, and the last 0 asks for results as
        // text.
        std::vector<const char*> values;
        for (const std::string& param : params) values.push_back(param.c_str());
        PGresult* result = PQexecParams(connection_, sql, static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        // A SELECT ends in PGRES_TUPLES_OK even with no rows, an UPDATE in PGRES_COMMAND_OK. On an
        // error `rows` keeps its former content.
        const bool good = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
        if (good && rows) {
            rows->clear();
            for (int r = 0; r < PQntuples(result); ++r) {
                rows->emplace_back();
                for (int c = 0; c < PQnfields(result); ++c)
                    rows->back().push_back(PQgetvalue(result, r, c));
            }
        }
        // The cells point into the result, so it is freed after they have been copied into
        // strings.
        PQclear(result);
        return good;
    }

private:
    PGconn* connection_;
};

// Members are destroyed in reverse order: the server processes go first, then the folder with
// their logs and key file, and the database cluster last.
class PgSharedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string bin = server_test::PgCluster::FindBinDir();
        if (bin.empty())
            GTEST_SKIP() << "PostgreSQL's initdb and pg_ctl are not installed "
                            "(scripts/bootstrap.sh installs the postgresql package)";
        std::string error;
        ASSERT_TRUE(cluster_.Start(bin, &error)) << error;
        // The key file is settled before any server starts, so all three are given the same one,
        // and the test keeps the key to sign tokens itself.
        ASSERT_TRUE(tamble::ReadOrMakeSnsKeyFile(snsKeyFile_, &snsKey_, &error)) << error;
    }

    // The game service's proof of the account that a login carries, good for the whole run.
    std::string SnsKey(const std::string& account) const {
        return tamble::MakeSnsToken(snsKey_, account, std::time(nullptr) + 3600);
    }

    // Starts the servers together, so that they meet an empty database at once.
    void StartServers() {
        for (int i = 0; i < kServers; ++i) {
            // Port 0 lets the system choose a free port, which is why the address has to be read
            // from the server's output.
            ASSERT_TRUE(servers_[i].Spawn(kProgram,
                                          {"--insecure-loopback", "--port", "0", "--db",
                                           cluster_.Url(), "--sns-key-file", snsKeyFile_},
                                          log_.file("server" + std::to_string(i) + ".log")));
        }
        // Waiting belongs in a second loop: done in the first, it would let one server finish its
        // start before the next began, and they would not race to set up the database.
        for (int i = 0; i < kServers; ++i) {
            const std::string line = servers_[i].ReadLine();
            const std::string prefix = "listening on ";
            ASSERT_EQ(line.rfind(prefix, 0), 0u) << "server " << i << ": " << line;
            endpoints_[i] = line.substr(prefix.size());
        }
    }

    server_test::PgCluster cluster_;
    backends_test::TempDir log_;
    // Built from log_, so it has to stay declared below it.
    const std::string snsKeyFile_ = log_.file("sns.key");
    std::string snsKey_;
    ServerProcess servers_[kServers];
    std::string endpoints_[kServers];
};

// The main thread logs the accounts in, starts the workers and then watches `sent` to time the
// kill and the cut. After the join it compares the stored rows with the sums the workers kept.
TEST_F(PgSharedStoreTest, ThreeServersStayExactThroughAKillAndLostConnections) {
    StartServers();
    const std::string gameCode = "tamble";
    // The servers get no option for the limit, so the default of the configuration is what they
    // are held to.
    const int64_t dailyLimit = tamble::GameConfig().dailyEarnLimit;
    const int64_t startDay = UtcDay();

    Account accounts[kAccounts];
    {
        PlainHttpClient client(endpoints_[0]);
        for (int a = 0; a < kAccounts; ++a) {
            Account& account = accounts[a];
            account.name = "shared-" + std::to_string(a);
            std::string reply;
            ASSERT_EQ(client.Post(Body({{"cmd", "cmd001"},
                                        {"game_code", gameCode},
                                        {"sns_key", SnsKey(account.name)},
                                        {"account", account.name}}),
                                  &reply),
                      Sent::kAnswered);
            ASSERT_EQ(ScanInt(reply, "result"), 1) << reply;
            account.userCode = ScanMember(reply, "user_code");
            account.key = ScanMember(reply, "login_key");
        }
    }
    Database db(cluster_.Url());
    ASSERT_TRUE(db.ok()) << db.error();
    // Runs after the logins have made the rows and before the first worker starts, so every
    // balance begins at the figure the final check subtracts.
    ASSERT_TRUE(db.Query("UPDATE players SET game_money = $1", {std::to_string(kStartBalance)}));

    // Counts turns of the worker loop; the extra request that tries a replaced key is not
    // included.
    std::atomic<int> sent{0};
    // -1 matches no server, so until the kill a missing answer from any of them is a failure.
    std::atomic<int> killed{-1};
    std::atomic<bool> cut{false};
    std::atomic<int> answeredAfterCut{0};
    std::atomic<int> limitRefusals{0};
    std::atomic<int> staleChecks{0};
    std::mutex failureMutex;
    std::vector<std::string> failures;
    // Workers gather failures here and the main thread reports them after the join. The cap keeps
    // one broken server from flooding the output.
    const auto fail = [&](const std::string& what) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (failures.size() < 20) failures.push_back(what);
    };
    // Looked at between requests, so a request already waiting can overrun it until the client's
    // own timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);

    const auto worker = [&](int index) {
        // A fixed seed per worker makes its random numbers repeat from run to run; how the threads
        // interleave still varies.
        std::mt19937 random(1000 + index);
        std::vector<std::unique_ptr<PlainHttpClient>> clients;
        for (const std::string& endpoint : endpoints_)
            clients.push_back(std::make_unique<PlainHttpClient>(endpoint));
        // Each worker finds out for itself that the killed server is gone, by a request that
        // fails.
        bool gone[kServers] = {};
        // A worker keeps one connection open: it stays with a server for a run of requests,
        // as a player does, and then moves on.
        int current = index % kServers;
        int stay = 0;
        const auto pickServer = [&](int avoid) {
            // A pick with stay = 3 serves three more requests. The counter starts at 0, so the
            // first call already moves on: worker 0 begins with server 1.
            if (stay-- > 0 && !gone[current] && current != avoid) return current;
            stay = static_cast<int>(random() % 20);
            for (int tries = 0; tries < kServers; ++tries) {
                // Tries the servers after the current one and comes back to it last. With server 1
                // gone and server 0 both current and avoided, the answer is 2; -1 means none is
                // left.
                current = (current + 1) % kServers;
                if (!gone[current] && current != avoid) return current;
            }
            return -1;
        };
        int open = current;
        // Sends one command. A server that does not answer is noted as gone when it is the
        // killed one, and as a failure otherwise.
        const auto send = [&](int server, const Members& members, std::string* reply) {
            // Closing the old connection first keeps a worker at one connection. Post opens the
            // new one when it is needed.
            if (server != open) clients[open]->Close();
            open = server;
            const Sent outcome = clients[server]->Post(Body(members), reply);
            if (outcome == Sent::kAnswered) {
                if (cut) ++answeredAfterCut;
            } else if (server == killed) {
                gone[server] = true;
            } else {
                fail("server " + std::to_string(server) + " did not answer");
            }
            return outcome;
        };
        // Sends one change and books its outcome on the account, so the sums stay right whoever
        // calls it. `resultOut` is 0 when no reply came. A request that was never sent is not
        // booked, because no server saw it.
        const auto addPoints = [&](int server, Account& account, const std::string& key,
                                   int64_t amount, int* resultOut) {
            std::string reply;
            const Sent outcome = send(server,
                                      {{"cmd", "cmd003"},
                                       {"login_key", key},
                                       {"game_code", gameCode},
                                       {"user_code", account.userCode},
                                       {"amount", std::to_string(amount)},
                                       {"user_data", "stage;3;"}},
                                      &reply);
            const int result = outcome == Sent::kAnswered ? ScanInt(reply, "result") : 0;
            *resultOut = result;
            std::lock_guard<std::mutex> lock(account.mutex);
            if (result == tamble::result::kOk) {
                account.acknowledged += amount;
                if (amount > 0) account.acknowledgedEarnings += amount;
            } else if (result == tamble::result::kDailyLimit) {
                ++limitRefusals;
                if (amount <= 0) fail("a debit was refused at the daily limit");
            } else if (result == tamble::result::kServerError || outcome == Sent::kNoAnswer) {
                // A server error or a lost reply does not tell whether the change was stored, so
                // Explains later tries it both ways.
                account.uncertain.push_back(amount);
            } else if (result != tamble::result::kStaleKey && outcome == Sent::kAnswered) {
                // A stale key is not a failure here, since another worker may log in between the
                // copying of the key and this request.
                fail("add points answered " + reply);
            }
        };

        // The test and the increment are separate steps, so up to 11 of the 12 workers can slip
        // past the last count.
        while (sent < kRequestsInAll && std::chrono::steady_clock::now() < deadline) {
            const int server = pickServer(-1);
            if (server < 0) break;
            Account& account = accounts[random() % kAccounts];
            // Of 100 rolls, 0-7 log in, 8-11 check the coins, 12-74 earn and 75-99 spend.
            const int roll = static_cast<int>(random() % 100);
            ++sent;
            if (roll < 8) {
                // A login elsewhere: the key it replaces must be refused by another server.
                std::lock_guard<std::mutex> turn(account.loginTurn);
                std::string reply;
                // A login whose reply is lost may still have replaced the key. The account then
                // keeps a dead key until its next login, and the stale answers this brings are
                // accepted.
                if (send(server,
                         {{"cmd", "cmd001"},
                          {"game_code", gameCode},
                          {"sns_key", SnsKey(account.name)},
                          {"account", account.name}},
                         &reply) != Sent::kAnswered ||
                    ScanInt(reply, "result") != 1)
                    continue;
                std::string old;
                {
                    std::lock_guard<std::mutex> lock(account.mutex);
                    old = account.key;
                    account.key = ScanMember(reply, "login_key");
                }
                // Asking a different server shows that the replacement travels through the shared
                // database and not through one server's memory.
                const int other = pickServer(server);
                if (other < 0) continue;
                int result = 0;
                // Called with account.mutex released, because addPoints locks it and the mutex is
                // not recursive. Should the old key be accepted, the coin is still booked and the
                // failure is reported below.
                addPoints(other, account, old, 1, &result);
                // No reply or a server error says nothing about the key, so neither counts as a
                // check.
                if (result != 0 && result != tamble::result::kServerError) {
                    ++staleChecks;
                    if (result != tamble::result::kStaleKey)
                        fail("a replaced key was answered " + std::to_string(result));
                }
            } else if (roll < 12) {
                std::string reply;
                if (send(server,
                         {{"cmd", "cmd002"},
                          {"game_code", gameCode},
                          {"user_code", account.userCode}},
                         &reply) == Sent::kAnswered &&
                    ScanInt(reply, "result") != 1 &&
                    ScanInt(reply, "result") != tamble::result::kServerError)
                    fail("coin check answered " + reply);
            } else {
                // Earnings most of the time, so that every account meets the daily limit.
                const int64_t amount = roll < 75 ? 1 + static_cast<int64_t>(random() % 60)
                                                 : -1 - static_cast<int64_t>(random() % 20);
                // Copied under the lock and used after it, so that a slow request does not hold up
                // the other workers on this account.
                std::string key;
                {
                    std::lock_guard<std::mutex> lock(account.mutex);
                    key = account.key;
                }
                int result = 0;
                addPoints(server, account, key, amount, &result);
            }
        }
    };

    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) workers.emplace_back(worker, i);
    while (sent < kRequestsBeforeKill && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Set before the signal, so a worker that loses its connection to the kill already finds the
    // server marked.
    killed = kKilled;
    servers_[kKilled].Kill(SIGKILL);
    while (sent < kRequestsBeforeCut && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Every connection of the servers is cut; they open new ones and carry on.
    std::vector<std::vector<std::string>> rows;
    // Returns one row per connection, so an empty result would mean nothing was cut. The test's
    // own URL sets no application name, which keeps this connection out of the match.
    EXPECT_TRUE(
        db.Query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                 "WHERE application_name = $1",
                 {"tamble-server"}, &rows));
    EXPECT_GT(rows.size(), 0u);
    cut = true;
    for (std::thread& thread : workers) thread.join();

    EXPECT_GE(sent.load(), kRequestsInAll) << "the load did not finish in time";
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    // These floors keep the test from passing without having met the cases it is about. Some 800
    // requests are still due after the cut, so 100 answers is a low bar.
    EXPECT_GT(answeredAfterCut.load(), 100);
    EXPECT_GT(limitRefusals.load(), 0) << "no account reached the daily limit";
    EXPECT_GT(staleChecks.load(), 10);
    for (int i = 0; i < kServers; ++i) EXPECT_EQ(servers_[i].Running(), i != kKilled) << i;

    ASSERT_TRUE(
        db.Query("SELECT account, game_money, earned_day, earned_today FROM players", {}, &rows));
    // Repeated logins of one account through different servers must not have added a second row.
    ASSERT_EQ(rows.size(), static_cast<size_t>(kAccounts));
    const bool sameDay = UtcDay() == startDay;
    for (const std::vector<std::string>& row : rows) {
        Account* account = nullptr;
        for (Account& candidate : accounts)
            if (candidate.name == row[0]) account = &candidate;
        ASSERT_TRUE(account) << row[0];
        const int64_t money = std::stoll(row[1]);
        const int64_t earned = std::stoll(row[3]);
        SCOPED_TRACE(account->name + ": " + std::to_string(account->uncertain.size()) +
                     " uncertain changes");
        // Bounds the search in Explains to 2^20 choices, about a million per account.
        ASSERT_LE(account->uncertain.size(), 20u);
        // With 1000250 coins stored and 240 acknowledged the money gap is 10, which some of the
        // uncertain changes have to add up to.
        EXPECT_TRUE(Explains(money - kStartBalance - account->acknowledged,
                             earned - account->acknowledgedEarnings, sameDay, account->uncertain))
            << "stored " << money << " coins, " << earned << " earned today; acknowledged "
            << account->acknowledged << " and " << account->acknowledgedEarnings;
        if (sameDay) {
            EXPECT_EQ(std::stoll(row[2]), startDay);
            EXPECT_LE(earned, dailyLimit);
            EXPECT_LE(account->acknowledgedEarnings, dailyLimit);
        }
    }
}

}  // namespace
