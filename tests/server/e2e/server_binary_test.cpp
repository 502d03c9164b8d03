// tamble-server as players meet it: the program on loopback with a certificate from a test CA,
// spoken to over verified TLS by the game's own transport.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/http/curl_transport.h"
#include "backends/temp_dir.h"
#include "platform/log.h"
#include "server/e2e/server_process.h"
#include "server/e2e/test_pki.h"
#include "server/protocol.h"
#include "server/reply_scan.h"
#include "server/sns_token.h"

namespace {

using server_test::ScanInt;
using server_test::ScanMember;
using server_test::ServerProcess;
using Members = std::map<std::string, std::string>;

const std::string kProgram = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-server";

// The body as the game writes it.
std::string Body(const Members& members) {
    // Each value goes in as a JSON string, so an amount of 25 travels as "25" in quotes, and
    // FastWriter ends the text with a newline.
    Json::Value body(Json::objectValue);
    for (const auto& [name, value] : members) body[name] = value;
    return Json::FastWriter().write(body);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens without SQLITE_OPEN_CREATE, so a missing file gives "<cannot open>" instead of a fresh
// database that would pass the check. Write access lets SQLite roll back or replay what a killed
// server left beside the file. A query that fails leaves the same placeholder value.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string value = "<cannot open>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The text belongs to the statement, so it has been copied into value before this.
        // Finalizing a statement that failed to prepare, which is null, does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Gives each test its own directory with certificates, a key file shared by test and server, and a
// database path. The server itself is started by the tests, since one of them needs several runs
// on the same database. dir_ is declared first because the paths below it are built from it during
// construction.
class ServerBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        ASSERT_TRUE(server_test::WriteServerPki(dir_.file("server")));
        transport_.setCaFile(dir_.file("server-ca.crt"));
        std::string error;
        // The key exists before a server starts, so that Token signs with the same key the server
        // reads from snsKeyFile_.
        ASSERT_TRUE(tamble::ReadOrMakeSnsKeyFile(snsKeyFile_, &snsKey_, &error)) << error;
    }
    // A token of the game service for `account`, good for ten minutes.
    std::string Token(const std::string& account) {
        return tamble::MakeSnsToken(snsKey_, account, time(nullptr) + 600);
    }

    // Starts the server on the database and returns its endpoint ("" when it did not start).
    std::string Start(ServerProcess* process, std::vector<std::string> extra = {}) {
        // Port 0 lets the kernel pick a free port, so the real one is known only from the line the
        // server prints.
        std::vector<std::string> args = {"--listen",       "127.0.0.1",
                                         "--port",         "0",
                                         "--db",           db_,
                                         "--cert",         dir_.file("server.crt"),
                                         "--key",          dir_.file("server.key"),
                                         "--sns-key-file", snsKeyFile_};
        args.insert(args.end(), extra.begin(), extra.end());
        if (!process->Spawn(kProgram, args, log_)) return "";
        // Blocks until the server announces itself. A child that exits first closes the pipe, so
        // ReadLine gives "" and this method does too.
        const std::string line = process->ReadLine();
        const std::string prefix = "listening on ";
        return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : "";
    }

    pf::HttpResponse Post(const std::string& url, const std::string& body) {
        pf::HttpRequest request;
        request.url = url;
        request.body = body;
        request.connectTimeoutSeconds = 10;
        request.timeoutSeconds = 60;
        return transport_.perform(request);
    }
    // The reply of a command, "" without one.
    std::string Send(const std::string& url, const Members& members) {
        const pf::HttpResponse response = Post(url, Body(members));
        return response.succeed ? response.data : "";
    }

    backends_test::TempDir dir_;
    const std::string db_ = dir_.file("players.db");
    const std::string log_ = dir_.file("server.log");
    const std::string snsKeyFile_ = dir_.file("sns.key");
    std::string snsKey_;
    pf::CurlTransport transport_;
};

TEST_F(ServerBinaryTest, PlaysASessionOverVerifiedTls) {
    ServerProcess server;
    const std::string url = Start(&server, {"--version", "1.0.5", "--message", "ok"});
    ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;

    const std::string update = Send(
        url, {{"cmd", "cmd000"}, {"package_name", "vorel.games.tamble"}, {"version", "1.0.5"}});
    EXPECT_EQ(ScanInt(update, "result"), 1) << update;
    EXPECT_EQ(ScanInt(update, "manage_type"), 0);
    EXPECT_EQ(ScanMember(update, "message"), "ok");
    const std::string gameCode = ScanMember(update, "game_code");

    const std::string token = Token("g-9");
    const std::string login = Send(
        url, {{"cmd", "cmd001"}, {"game_code", gameCode}, {"sns_key", token}, {"account", "g-9"}});
    ASSERT_EQ(ScanInt(login, "result"), 1) << login;
    const std::string key = ScanMember(login, "login_key");
    const std::string userCode = ScanMember(login, "user_code");
    const std::string add = Send(url, {{"cmd", "cmd003"},
                                       {"login_key", key},
                                       {"game_code", gameCode},
                                       {"user_code", userCode},
                                       {"amount", "25"},
                                       {"user_data", "stage;7;"}});
    EXPECT_EQ(ScanInt(add, "result"), 1) << add;
    const std::string coins =
        Send(url, {{"cmd", "cmd002"}, {"game_code", gameCode}, {"user_code", userCode}});
    EXPECT_EQ(ScanInt(coins, "game_money"), 25) << coins;

    // It speaks TLS only.
    pf::SetLogQuiet(true);
    std::string plain = url;
    plain.replace(0, 5, "http");
    EXPECT_FALSE(Post(plain, Body({{"reg_id", ""}})).succeed);
    pf::SetLogQuiet(false);

    // SIGTERM must end in a normal exit with status 0, not in death by signal. Kill also waits, so
    // the log is complete before it is read.
    const int status = server.Kill(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string log = ReadFile(log_);
    EXPECT_NE(log.find("cmd003 user " + userCode + " amount 25 -> 1"), std::string::npos) << log;
    // The log may name the user code, but not the login key, the token's last 64 characters or the
    // account.
    for (const std::string& secret : {key, token.substr(token.size() - 64), std::string("g-9")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(ServerBinaryTest, RefusesToStartUnsafelyOrOnBrokenFiles) {
    { std::ofstream(dir_.file("junk.pem")) << "junk"; }
    // The key file as a careless copy leaves it, and one that holds no key.
    { std::ofstream(dir_.file("loose.key")) << std::string(64, 'a') << "\n"; }
    // The content is long enough, so the group read bit in 0640 is the only reason left to refuse
    // this file; short.key below has the right mode and fails on its length.
    chmod(dir_.file("loose.key").c_str(), 0640);
    { std::ofstream(dir_.file("short.key")) << "abcd\n"; }
    chmod(dir_.file("short.key").c_str(), 0600);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    const std::string key = snsKeyFile_;
    // Exit code 2 goes with wrong or missing options, 1 with files that cannot be used. The last
    // two cases pass a certificate where the key belongs and a directory where the database
    // belongs.
    const Case cases[] = {
        {{"--db", db_, "--insecure-loopback"}, 2, "--sns-key-file is required"},
        {{"--db", db_, "--insecure-loopback", "--sns-key-file", dir_.file("loose.key")},
         1,
         "open to group or others"},
        {{"--db", db_, "--insecure-loopback", "--sns-key-file", dir_.file("short.key")},
         1,
         "at least 32"},
        {{"--db", db_, "--insecure-loopback", "--sns-key-file", dir_.file("none.key")},
         1,
         "cannot open the key file"},
        {{"--db", db_}, 2, "HTTPS needs --cert"},
        {{"--db", db_, "--insecure-loopback", "--listen", "0.0.0.0"}, 2, "127.0.0.1 only"},
        {{"--db", db_, "--cert", dir_.file("server.crt")}, 2, "go together"},
        {{"--db", db_, "--cert", dir_.file("junk.pem"), "--key", dir_.file("server.key"),
          "--sns-key-file", key},
         1,
         "cannot load the certificate"},
        {{"--db", db_, "--cert", dir_.file("server.crt"), "--key", dir_.file("server-ca.crt"),
          "--sns-key-file", key},
         1,
         "cannot use the key"},
        {{"--db", dir_.path(), "--insecure-loopback", "--sns-key-file", key}, 1, "cannot open"},
    };
    for (const Case& c : cases) {
        // Spawn appends standard error to the log, so a message from an earlier case could satisfy
        // this one.
        std::remove(log_.c_str());
        ServerProcess server;
        ASSERT_TRUE(server.Spawn(kProgram, c.args, log_));
        EXPECT_EQ(server.ReadLine(), "") << c.says;
        // Wait sends no signal: the program has to exit by itself.
        const int status = server.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << c.says;
        EXPECT_NE(ReadFile(log_).find(c.says), std::string::npos) << ReadFile(log_);
    }
}

TEST_F(ServerBinaryTest, AnswersMalformedBodiesAndKeepsServing) {
    ServerProcess server;
    const std::string url = Start(&server);
    ASSERT_FALSE(url.empty());
    // The last entry is one byte over the body limit. The others are empty, broken JSON, of the
    // wrong JSON type, short of members or nested 3000 levels deep.
    std::vector<std::string> bodies = {
        "",
        "}",
        "[]",
        R"({"cmd":"cmd003","amount":"5"})",
        R"({"cmd":"cmd001","account":7})",
        std::string(3000, '{'),
        std::string(tamble::kMaxBodyBytes + 1, 'x'),
    };
    // The fixed seed makes the same noise on each run, so a failure can be repeated. Lengths run
    // from 1 to 2000 bytes.
    std::mt19937 random(7);
    for (int i = 0; i < 30; ++i) {
        std::string noise(1 + random() % 2000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        bodies.push_back(noise);
    }
    for (const std::string& body : bodies) {
        const pf::HttpResponse response = Post(url, body);
        // succeed must hold even with status 400, so it tells that a reply arrived, not that the
        // server accepted the body.
        ASSERT_TRUE(response.succeed) << response.error;
        EXPECT_TRUE(response.responseCode == 400 || response.responseCode == 413)
            << response.responseCode;
        EXPECT_EQ(ScanInt(response.data, "result"), 1779) << response.data;
        EXPECT_EQ(ScanMember(response.data, "is_validate"), "false");
    }
    EXPECT_TRUE(server.Running());
    EXPECT_EQ(ScanInt(Send(url, {{"reg_id", ""}}), "result"), 1);
}

// SIGKILL at whatever point a stream of coin changes has reached: every change the server
// acknowledged survives, at most the one in flight is added, and the file stays sound.
TEST_F(ServerBinaryTest, KeepsEveryAcknowledgedChangeWhenKilled) {
    // Coins known to be stored, carried through the rounds because they share one database: a
    // lower bound for the next balance.
    int acknowledged = 0;
    for (const int killAfter : {3, 17, 40}) {
        ServerProcess server;
        const std::string url = Start(&server);
        ASSERT_FALSE(url.empty());
        const std::string login = Send(url, {{"cmd", "cmd001"},
                                             {"game_code", "tamble"},
                                             {"sns_key", Token("k")},
                                             {"account", "k"}});
        ASSERT_EQ(ScanInt(login, "result"), 1) << login;
        const int balance = ScanInt(login, "game_money");
        EXPECT_GE(balance, acknowledged);
        EXPECT_LE(balance, acknowledged + 1);  // the change in flight at the kill
        // Taking over the real balance keeps the tolerance at one. After 3 acknowledged changes
        // the next login may show 3 or 4; if it shows 4 and 17 more are acknowledged, the
        // following one must show 21 or 22.
        acknowledged = balance;

        std::mutex mutex;
        std::condition_variable changed;
        int acks = 0;
        std::atomic<bool> stop{false};
        std::thread player([&] {
            pf::CurlTransport transport;
            transport.setCaFile(dir_.file("server-ca.crt"));
            pf::HttpRequest request;
            request.url = url;
            request.connectTimeoutSeconds = 10;
            request.timeoutSeconds = 60;
            request.body = Body({{"cmd", "cmd003"},
                                 {"login_key", ScanMember(login, "login_key")},
                                 {"game_code", "tamble"},
                                 {"user_code", ScanMember(login, "user_code")},
                                 {"amount", "1"},
                                 {"user_data", "stage;1;"}});
            pf::SetLogQuiet(true);
            while (!stop) {
                const pf::HttpResponse response = transport.perform(request);
                if (!response.succeed || ScanInt(response.data, "result") != 1) break;
                std::lock_guard<std::mutex> lock(mutex);
                ++acks;
                changed.notify_all();
            }
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex so that the waiting test cannot miss it between checking its
            // condition and going to sleep. Without it a server that fails early would leave that
            // wait hanging.
            stop = true;
            changed.notify_all();
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return acks >= killAfter || stop; });
        }
        // The player is still sending, which is what puts the kill in the middle of a change.
        server.Kill(SIGKILL);
        stop = true;
        // Joining comes before the assertion below: acks is then read without a race, and leaving
        // the function with a joinable thread would terminate the program.
        player.join();
        pf::SetLogQuiet(false);
        ASSERT_GE(acks, killAfter);
        acknowledged += acks;
        EXPECT_EQ(IntegrityCheck(db_), "ok");
    }
    // The loop checks a balance only at the start of the next round, so the last kill needs one
    // more start.
    ServerProcess server;
    const std::string url = Start(&server);
    const std::string login = Send(
        url,
        {{"cmd", "cmd001"}, {"game_code", "tamble"}, {"sns_key", Token("k")}, {"account", "k"}});
    EXPECT_GE(ScanInt(login, "game_money"), acknowledged);
    EXPECT_LE(ScanInt(login, "game_money"), acknowledged + 1);
}

}  // namespace
