#include "server/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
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
#include "server/sqlite_store.h"

namespace {

using server_test::ScanInt;
using server_test::ScanMember;

const char kLogin[] =
    R"({"account":"g-private","cmd":"cmd001","game_code":"tamble","sns_key":"sns-secret"})";

// One request sent whole on a fresh connection, and the one response read back by its length,
// so the exchange does not hang on a connection the server keeps open.
struct RawReply {
    int status = 0;
    std::string body;
};

RawReply RawExchange(int port, const std::string& request) {
    RawReply reply;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size())) {
        close(fd);
        return reply;
    }
    std::string text;
    size_t headerEnd = std::string::npos;
    size_t total = std::string::npos;
    char buffer[4096];
    while (total == std::string::npos || text.size() < total) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 20000) <= 0) break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos &&
            (headerEnd = text.find("\r\n\r\n")) != std::string::npos) {
            const size_t at = text.find("Content-Length: ");
            total = headerEnd + 4 + (at < headerEnd ? std::stoul(text.substr(at + 16)) : 0);
        }
    }
    close(fd);
    if (text.rfind("HTTP/1.1 ", 0) == 0) reply.status = atoi(text.c_str() + 9);
    if (headerEnd != std::string::npos) reply.body = text.substr(headerEnd + 4);
    return reply;
}

class EmbeddedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tamble::SetServerLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        });
        std::string error;
        server_ = tamble::StartEmbeddedServer(dir_.file("players.db"), &port_, &error);
        ASSERT_TRUE(server_) << error;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(20);
    }
    void TearDown() override {
        server_.reset();
        tamble::SetServerLogSink(nullptr);
    }

    // The reply body, or "<no reply>".
    std::string Post(const std::string& body, int* status = nullptr) {
        const httplib::Result result =
            client_->Post(tamble::kGamePath, body, "application/x-www-form-urlencoded");
        if (!result) return "<no reply>";
        if (status) *status = result->status;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        return result->body;
    }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }

    backends_test::TempDir dir_;
    int port_ = 0;
    std::unique_ptr<tamble::GameServer> server_;
    std::unique_ptr<httplib::Client> client_;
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

    const std::string login = Post(kLogin);
    const std::string key = ScanMember(login, "login_key");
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
        for (const std::string& secret : {key, std::string("sns-secret"), std::string("g-private")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        sawAdd = sawAdd || line.find("cmd003 user 1 amount 10 -> 1") != std::string::npos;
    }
    EXPECT_TRUE(sawAdd);
}

TEST_F(EmbeddedServerTest, RefusesAtTheDoorWithAJsonError) {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    const std::string length = "Content-Length: " + std::to_string(sizeof kLogin - 1) + "\r\n";
    const std::string post = "POST /default/mini-games HTTP/1.1\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"other path", "POST /default/other HTTP/1.1\r\n" + host + length + "\r\n" + kLogin, 404},
        {"GET", "GET /default/mini-games HTTP/1.1\r\n" + host + "\r\n", 405},
        {"web page", post + host + "Origin: https://example.com\r\n" + length + "\r\n" + kLogin,
         403},
        {"rebound host name",
         post + "Host: rebind.example:" + std::to_string(port_) + "\r\n" + length + "\r\n" + kLogin,
         403},
        {"no host", post + length + "\r\n" + kLogin, 403},
        {"compressed", post + host + "Content-Encoding: gzip\r\n" + length + "\r\n" + kLogin, 415},
        {"chunked", post + host + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 411},
        {"no length", post + host + "\r\n", 411},
        // Refused on the announced length, before any of the body is sent.
        {"oversized", post + host + "Content-Length: 8193\r\n\r\n", 413},
        // Refused by the HTTP library itself, still in JSON.
        {"broken request line", "POST\r\n\r\n", 400},
        {"absurd length", post + host + "Content-Length: 99999999999999999999999\r\n\r\n", 413},
    };
    for (const Case& c : cases) {
        const RawReply reply = RawExchange(port_, c.request);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(ScanInt(reply.body, "result"), 1779) << c.name << ": " << reply.body;
        EXPECT_EQ(ScanMember(reply.body, "is_validate"), "false") << c.name;
    }
    EXPECT_EQ(ScanInt(Post(kLogin), "result"), 1);
}

TEST_F(EmbeddedServerTest, MalformedBodiesNeverStopTheServer) {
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
        std::string cut = kLogin;
        cut.resize(random() % cut.size());
        bodies.push_back(cut);
    }
    for (const std::string& body : bodies) {
        int status = 0;
        const std::string reply = Post(body, &status);
        EXPECT_EQ(status, 400) << testing::PrintToString(body.substr(0, 80)) << reply;
        EXPECT_EQ(ScanInt(reply, "result"), 1779) << reply;
    }
    EXPECT_EQ(ScanInt(Post(kLogin), "result"), 1);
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
        auto store = tamble::SqliteStore::Open(":memory:", &error);
        ASSERT_TRUE(store) << error;
        EXPECT_FALSE(tamble::GameServer::Start(c.options, std::move(store), {}, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
