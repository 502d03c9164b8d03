/*
 * Exercises the game server inside the test process over raw loopback sockets, so that requests an
 * HTTP client library would not send can be written byte for byte. Connect, RawExchange and
 * ReadReply carry a request and its response; a status of 0 means that no response came. One
 * fixture runs the embedded server and captures its log, another runs it with small limits and
 * keeps connections open in held_, and two tests start servers of their own with particular
 * options. After hostile or malformed input the tests send a good request, which shows that the
 * server still serves.
 */
#include "server/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "backends/temp_dir.h"
#include "server/reply_scan.h"
#include "server/server_log.h"
#include "server/sns_token.h"
#include "server/sqlite_store.h"

namespace {

using server_test::ScanInt;
using server_test::ScanMember;

// A connection to the server on loopback, from 127.0.0.`source` (several sources stand for
// several players' addresses); -1 when it cannot connect.
int Connect(int port, int source = 1) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + static_cast<uint32_t>(source));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when the server closes the connection (or resets it) within `seconds`, whatever it
// sent before.
bool ClosedByServer(int fd, int seconds) {
    char buffer[4096];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The timeout starts anew for each chunk, so it limits the silence between chunks, not the
        // whole wait.
        if (poll(&ready, 1, seconds * 1000) <= 0) return false;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return true;
    }
}

// One request sent whole on a fresh connection, and the one response read back by its length,
// so the exchange does not hang on a connection the server keeps open.
struct RawReply {
    int status = 0;
    std::string headers;
    std::string body;
};

RawReply ReadReply(int fd, int seconds) {
    RawReply reply;
    std::string text;
    size_t headerEnd = std::string::npos;
    size_t total = std::string::npos;
    char buffer[4096];
    // total stays npos until the headers are complete, then holds the exact size of the response.
    // A timeout or a closed connection ends the loop with what has arrived.
    while (total == std::string::npos || text.size() < total) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, seconds * 1000) <= 0) break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos &&
            (headerEnd = text.find("\r\n\r\n")) != std::string::npos) {
            std::string head = text.substr(0, headerEnd);
            // Header names are case-insensitive. Lower-casing keeps the offsets, so a position in
            // head is valid in text.
            for (char& c : head) c = static_cast<char>(tolower(c));
            const size_t at = head.find("content-length: ");
            // 16 is the length of "content-length: " and 4 that of the \r\n\r\n after the headers.
            // With headerEnd at 120 and a length of 30, total is 154. Without the header at is
            // npos, the body counts as empty and the loop ends after the headers.
            total = headerEnd + 4 + (at < headerEnd ? std::stoul(text.substr(at + 16)) : 0);
        }
    }
    // The status code starts at index 9, after "HTTP/1.1 "; text that is no HTTP response leaves
    // status 0.
    if (text.rfind("HTTP/1.", 0) == 0) reply.status = atoi(text.c_str() + 9);
    if (headerEnd != std::string::npos) {
        reply.headers = text.substr(0, headerEnd);
        reply.body = text.substr(headerEnd + 4);
    }
    return reply;
}

// Status 0 stands for a failed connect, an incomplete send and a missing reply alike. MSG_NOSIGNAL
// turns a write to a closed connection into an error return, where SIGPIPE would end the test
// program.
RawReply RawExchange(int port, const std::string& request, int source = 1) {
    const int fd = Connect(port, source);
    if (fd < 0) return {};
    RawReply reply;
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size()))
        reply = ReadReply(fd, 20);
    close(fd);
    return reply;
}

std::string PostRequest(int port, const std::string& body) {
    return "POST /default/mini-games HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A login of `account` with a game-service token of `key`.
std::string LoginBody(const std::string& key, const std::string& account = "g-private") {
    // sns_key has to stay last: a test below cuts the token's end out of the body by counting back
    // over the closing quote and brace.
    return R"({"account":")" + account + R"(","cmd":"cmd001","game_code":"tamble","sns_key":")" +
           tamble::MakeSnsToken(key, account, time(nullptr) + 600) + "\"}";
}

// Runs the server inside the test process on a fresh database and key file and collects its log
// lines. login_ is a ready login body that the tests can send more than once.
class EmbeddedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tamble::SetServerLogSink([this](const std::string& line) {
            // Lines may come from a server thread while the test reads log_, hence the lock here
            // and in Log.
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        });
        std::string error;
        server_ = tamble::StartEmbeddedServer(dir_.file("players.db"), dir_.file("sns.key"), &port_,
                                              &error);
        ASSERT_TRUE(server_) << error;
        // The key can be read only now, since starting the server creates the file in the fresh
        // directory.
        ASSERT_TRUE(tamble::ReadSnsKeyFile(dir_.file("sns.key"), &key_, &error)) << error;
        login_ = LoginBody(key_);
    }
    void TearDown() override {
        // The sink refers to this fixture, and log_ and its mutex are destroyed before server_
        // would be, so the server stops here while they still exist.
        server_.reset();
        tamble::SetServerLogSink(nullptr);
    }

    // The reply body, or "<no reply>".
    std::string Post(const std::string& body, int* status = nullptr) {
        const RawReply reply = RawExchange(port_, PostRequest(port_, body));
        // Without a reply *status keeps the caller's value. With one, refusals included, the
        // content type must be JSON.
        if (reply.status == 0) return "<no reply>";
        if (status) *status = reply.status;
        EXPECT_NE(reply.headers.find("Content-Type: application/json"), std::string::npos)
            << reply.headers;
        return reply.body;
    }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }

    backends_test::TempDir dir_;
    int port_ = 0;
    std::unique_ptr<tamble::GameServer> server_;
    std::string key_;
    std::string login_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_F(EmbeddedServerTest, ServesTheGameOnLoopback) {
    EXPECT_EQ(server_->Endpoint(),
              "http://127.0.0.1:" + std::to_string(port_) + "/default/mini-games");
    EXPECT_FALSE(server_->tls());
    const std::string update =
        Post(R"({"cmd":"cmd000","package_name":"vorel.games.tamble","version":"1.0.5"})"
             "\n");
    EXPECT_EQ(ScanInt(update, "result"), 1);
    EXPECT_EQ(ScanInt(update, "manage_type"), 0);

    const std::string login = Post(login_);
    const std::string key = ScanMember(login, "login_key");
    // The first account of a new database gets user code 1, which the bodies below have written
    // into them.
    ASSERT_EQ(ScanMember(login, "user_code"), "1") << login;
    const std::string add = Post(R"({"cmd":"cmd003","login_key":")" + key +
                                 R"(","game_code":"tamble","user_code":"1","amount":"10",)"
                                 R"("user_data":"stage;2;"})");
    EXPECT_EQ(ScanInt(add, "result"), 1) << add;
    EXPECT_EQ(
        ScanInt(Post(R"({"cmd":"cmd002","game_code":"tamble","user_code":"1"})"), "game_money"),
        10);
    EXPECT_EQ(ScanInt(Post(R"({"reg_id":""})"), "result"), 1);

    // Lines per request, none with a secret.
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 5u);
    bool sawAdd = false;
    for (const std::string& line : log) {
        // Counting back 2 for the closing quote and brace and 64 more gives the end of the token,
        // which must not be logged.
        const std::string mac = login_.substr(login_.size() - 2 - 64, 64);
        for (const std::string& secret : {key, mac, std::string("g-private")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        sawAdd = sawAdd || line.find("cmd003 user 1 amount 10 -> 1") != std::string::npos;
    }
    EXPECT_TRUE(sawAdd);
}

TEST_F(EmbeddedServerTest, RefusesAtTheDoorWithAJsonError) {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    const std::string length = "Content-Length: " + std::to_string(login_.size()) + "\r\n";
    const std::string post = "POST /default/mini-games HTTP/1.1\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"other path", "POST /default/other HTTP/1.1\r\n" + host + length + "\r\n" + login_, 404},
        {"GET", "GET /default/mini-games HTTP/1.1\r\n" + host + "\r\n", 405},
        {"web page", post + host + "Origin: https://example.com\r\n" + length + "\r\n" + login_,
         403},
        {"rebound host name",
         post + "Host: rebind.example:" + std::to_string(port_) + "\r\n" + length + "\r\n" + login_,
         403},
        {"no host", post + length + "\r\n" + login_, 403},
        {"compressed", post + host + "Content-Encoding: gzip\r\n" + length + "\r\n" + login_, 415},
        {"chunked", post + host + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 411},
        {"no length", post + host + "\r\n", 411},
        // Refused on the announced length, before any of the body is sent.
        {"oversized", post + host + "Content-Length: 8193\r\n\r\n", 413},
    };
    for (const Case& c : cases) {
        const RawReply reply = RawExchange(port_, c.request);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(ScanInt(reply.body, "result"), 1779) << c.name << ": " << reply.body;
        EXPECT_EQ(ScanMember(reply.body, "is_validate"), "false") << c.name;
    }
    // What the HTTP library refuses itself, before any handler sees it, gets its own page or
    // just the end of the connection; the game shows its network popup either way.
    const std::pair<const char*, std::string> broken[] = {
        {"broken request line", "POST\r\n\r\n"},
        {"absurd length", post + host + "Content-Length: 99999999999999999999999\r\n\r\n"},
    };
    for (const auto& [name, request] : broken) {
        const int fd = Connect(port_);
        ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
        const RawReply reply = ReadReply(fd, 5);
        // Status 0 means the connection ended without a response; the other two are the library's
        // own pages, so no JSON is expected.
        EXPECT_TRUE(reply.status == 0 || reply.status == 400 || reply.status == 413)
            << name << ": " << reply.status;
        EXPECT_TRUE(ClosedByServer(fd, 5)) << name;
        close(fd);
    }
    EXPECT_EQ(ScanInt(Post(login_), "result"), 1);
}

TEST_F(EmbeddedServerTest, MalformedBodiesNeverStopTheServer) {
    // Includes a number too large for 64 bits, 4000 nested arrays, a NUL byte inside a string
    // (kept by giving the length), half a surrogate pair and an exponent beyond double.
    std::vector<std::string> bodies = {
        "",
        "{",
        "null",
        "{\"cmd\":\"cmd003\"}",
        "{\"cmd\":\"cmd003\",\"user_code\":\"1\",\"amount\":\"9999999999999999999999\"}",
        std::string(4000, '[') + std::string(4000, ']'),
        std::string("{\"cmd\":\"cmd001\",\"account\":\"a\0b\"}", 30),
        "{\"cmd\":\"cmd000\",\"version\":\"\\ud83d\"}",
        "{\"cmd\":1e999999}",
    };
    std::mt19937 random(20240101);
    for (int i = 0; i < 40; ++i) {
        std::string noise(random() % 600, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        bodies.push_back(noise);
        // Half valid, then cut: the parser's error paths deep inside.
        std::string cut = login_;
        // The new size is at most one less than the old, so the closing brace is gone in every cut
        // and none is valid by chance.
        cut.resize(random() % cut.size());
        bodies.push_back(cut);
    }
    for (const std::string& body : bodies) {
        int status = 0;
        const std::string reply = Post(body, &status);
        EXPECT_EQ(status, 400) << testing::PrintToString(body.substr(0, 80)) << reply;
        EXPECT_EQ(ScanInt(reply, "result"), 1779) << reply;
    }
    EXPECT_EQ(ScanInt(Post(login_), "result"), 1);
}

TEST(GameServerStartTest, RefusesUnsafeOrBrokenSetUps) {
    backends_test::TempDir dir;
    {
        std::ofstream(dir.file("bad.crt")) << "not a certificate";
        std::ofstream(dir.file("bad.key")) << "not a key";
    }
    struct Case {
        const char* name;
        tamble::ListenOptions options;
        const char* error;
    };
    const Case cases[] = {
        {"plain HTTP on every address", {"0.0.0.0", 0, "", "", 1, 5}, "127.0.0.1 only"},
        {"certificate without key", {"0.0.0.0", 0, dir.file("bad.crt"), "", 1, 5}, "its key"},
        {"unreadable certificate",
         {"127.0.0.1", 0, dir.file("bad.crt"), dir.file("bad.key"), 1, 5},
         "cannot load the certificate"},
        {"missing certificate",
         {"127.0.0.1", 0, dir.file("none.crt"), dir.file("none.key"), 1, 5},
         "cannot load the certificate"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Start takes the store over by move, so each case opens its own; ":memory:" keeps it off
        // the disk.
        auto store = tamble::SqliteStore::Open(":memory:", &error);
        ASSERT_TRUE(store) << error;
        EXPECT_FALSE(tamble::GameServer::Start(c.options, std::move(store), {}, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// A server with small limits, so that the tests can reach them.
class HostileClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        tamble::SetServerLogSink([](const std::string&) {});
        std::string error;
        auto store = tamble::SqliteStore::Open(dir_.file("players.db"), &error);
        ASSERT_TRUE(store) << error;
        tamble::ListenOptions options;
        // Two threads against hundreds of connections show whether an idle client ties up a
        // thread. One second per request keeps the tests short, and 16 KiB per connection is small
        // enough to overflow with one send.
        options.threads = 2;
        options.maxConnectionsPerAddress = 60;
        options.requestSeconds = 1;
        options.connectionBytes = 16 * 1024;
        tamble::GameConfig config;
        config.snsKey = std::string(32, 'k');
        server_ = tamble::GameServer::Start(options, std::move(store), config, &error);
        ASSERT_TRUE(server_) << error;
        port_ = server_->port();
    }
    void TearDown() override {
        for (const int fd : held_) close(fd);
        server_.reset();
        tamble::SetServerLogSink(nullptr);
    }
    // The version check's result on a fresh connection from 127.0.0.1; 0 without a reply.
    int UpdateCheck() {
        // Comes from source 1, which the tests leave out of held_, so the limit per address does
        // not count the held connections against it.
        return ScanInt(RawExchange(port_, PostRequest(port_, R"({"cmd":"cmd000"})")).body,
                       "result");
    }

    backends_test::TempDir dir_;
    std::unique_ptr<tamble::GameServer> server_;
    int port_ = 0;
    std::vector<int> held_;
};

TEST_F(HostileClientTest, IdleAndSlowConnectionsDoNotHoldUpOthers) {
    // 250 connections from five other addresses: half silent, half sending a header byte by
    // byte. Far more than the server has threads.
    for (int i = 0; i < 250; ++i) {
        const int fd = Connect(port_, 2 + i / 50);
        ASSERT_GE(fd, 0) << i;
        held_.push_back(fd);
    }
    const std::string start = "POST /default/mini-games HTTP/1.1\r\nX-Slow: ";
    // 20 bytes end inside the path, at "POST /default/mini-g", so the server is left with an
    // unfinished request line. The later "a" extends it by one byte.
    for (size_t i = 0; i < held_.size(); i += 2) send(held_[i], start.data(), 20, MSG_NOSIGNAL);
    EXPECT_EQ(UpdateCheck(), 1);
    for (size_t i = 0; i < held_.size(); i += 2) send(held_[i], "a", 1, MSG_NOSIGNAL);
    EXPECT_EQ(UpdateCheck(), 1);

    // A request still unfinished when its time is up ends its connection; an idle one too.
    EXPECT_TRUE(ClosedByServer(held_[0], 10));
    EXPECT_TRUE(ClosedByServer(held_[1], 10));
    EXPECT_EQ(UpdateCheck(), 1);
}

TEST_F(HostileClientTest, LimitsConnectionsPerAddressAndHeaderSize) {
    for (int i = 0; i < 60; ++i) {
        const int fd = Connect(port_, 7);
        ASSERT_GE(fd, 0);
        held_.push_back(fd);
    }
    // The 61st from that address is closed at once; other addresses are still served.
    const int extra = Connect(port_, 7);
    // The kernel completes the handshake before the server sees the connection, so connecting
    // succeeds and the refusal shows only as a close.
    ASSERT_GE(extra, 0);
    EXPECT_TRUE(ClosedByServer(extra, 5));
    close(extra);
    EXPECT_EQ(UpdateCheck(), 1);

    // Headers beyond the connection's memory: refused and closed, never buffered on.
    const int fd = Connect(port_);
    // The first 40 characters are the request line, 35 with its line end, and "Host:". What
    // follows becomes that header's value, and no line end is ever sent.
    const std::string head = PostRequest(port_, "{}").substr(0, 40) + "X-Big: ";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string filler(64 * 1024, 'b');
    // 64 KiB is four times connectionBytes. MSG_DONTWAIT keeps the test from blocking once the
    // server stops reading; a partial send is enough.
    send(fd, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    const RawReply reply = ReadReply(fd, 5);
    // Closing with unread input can reset the connection and lose the response, so a missing reply
    // is accepted too.
    EXPECT_TRUE(reply.status == 431 || reply.status == 413 || reply.status == 0) << reply.status;
    EXPECT_TRUE(ClosedByServer(fd, 5));
    close(fd);
    EXPECT_EQ(UpdateCheck(), 1);
}

TEST_F(HostileClientTest, RefusesAnOversizedBodyWithoutReadingIt) {
    // Only the headers go out: the refusal must come from the announced length, and the
    // connection must end, since the body will never be read.
    for (const char* length : {"100000000", "8193"}) {
        const int fd = Connect(port_);
        ASSERT_GE(fd, 0);
        const std::string head =
            "POST /default/mini-games HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
            "\r\nContent-Length: " + length + "\r\n\r\n";
        ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(head.size()));
        const RawReply reply = ReadReply(fd, 5);
        EXPECT_EQ(reply.status, 413) << length;
        EXPECT_EQ(ScanInt(reply.body, "result"), 1779) << reply.body;
        EXPECT_TRUE(ClosedByServer(fd, 5)) << length;
        close(fd);
    }
    EXPECT_EQ(UpdateCheck(), 1);
}

TEST_F(HostileClientTest, ServesHealthAndMetrics) {
    // Puts exactly one command into the counters, which the lines below expect to be 1; the
    // /healthz request in between must not be counted.
    ASSERT_EQ(UpdateCheck(), 1);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    const RawReply health = RawExchange(port_, "GET /healthz HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
    const RawReply metrics = RawExchange(port_, "GET /metrics HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(metrics.status, 200);
    for (const char* line :
         {"tamble_requests_total{command=\"cmd000\",result=\"1\"} 1\n",
          "tamble_request_seconds_bucket{le=\"+Inf\"} 1\n", "tamble_request_seconds_count 1\n",
          "tamble_store_errors_total 0\n", "tamble_open_connections "})
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
    // The explicit length of 0 leaves the method as the only reason to refuse.
    EXPECT_EQ(RawExchange(port_, "POST /metrics HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n")
                  .status,
              405);
}

// A page named with --allow-origin may play through the server from a browser: its preflight
// is answered and its replies carry the CORS headers; any other page is refused as before.
TEST(GameServerCorsTest, AnswersOnlyTheAllowedPages) {
    tamble::ListenOptions options;
    options.threads = 2;
    options.allowedOrigins = {"http://127.0.0.1:8080"};
    std::string error;
    auto store = tamble::SqliteStore::Open(":memory:", &error);
    ASSERT_TRUE(store) << error;
    auto server = tamble::GameServer::Start(options, std::move(store), {}, &error);
    ASSERT_TRUE(server) << error;
    const int port = server->port();
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    const std::string body =
        R"({"cmd":"cmd000","package_name":"vorel.games.tamble","version":"1.0.5"})";
    // origin is a whole header line with its \r\n, or "" for a client that sends none, as the game
    // does.
    const auto post = [&](const std::string& origin) {
        return "POST /default/mini-games HTTP/1.1\r\n" + host + origin +
               "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    };
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(tolower(c));
        return text;
    };
    struct Case {
        const char* name;
        std::string request;
        int status;
        bool cors;
    };
    // The origin on port 9999 differs from the allowed one only in its port, so the comparison
    // must cover the whole origin.
    const Case cases[] = {
        {"preflight of the allowed page",
         "OPTIONS /default/mini-games HTTP/1.1\r\n" + host +
             "Origin: http://127.0.0.1:8080\r\nAccess-Control-Request-Method: POST\r\n\r\n",
         204, true},
        {"post of the allowed page", post("Origin: http://127.0.0.1:8080\r\n"), 200, true},
        {"the game itself", post(""), 200, false},
        {"another page", post("Origin: http://127.0.0.1:9999\r\n"), 403, false},
        {"preflight of another page",
         "OPTIONS /default/mini-games HTTP/1.1\r\n" + host + "Origin: https://example.com\r\n\r\n",
         403, false},
    };
    for (const Case& c : cases) {
        const RawReply reply = RawExchange(port, c.request);
        EXPECT_EQ(reply.status, c.status) << c.name;
        const std::string headers = lower(reply.headers);
        // Checked for refusals as well: a 403 must not carry the header, and neither must a reply
        // to a request without Origin.
        EXPECT_EQ(
            headers.find("access-control-allow-origin: http://127.0.0.1:8080") != std::string::npos,
            c.cors)
            << c.name << ":\n"
            << reply.headers;
        if (c.status == 204) {
            EXPECT_NE(headers.find("access-control-allow-methods: post"), std::string::npos);
        }
        if (c.status == 200) {
            EXPECT_EQ(ScanInt(reply.body, "result"), 1) << c.name;
        }
    }
}

}  // namespace
