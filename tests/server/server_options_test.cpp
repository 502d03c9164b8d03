#include "server/server_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Parse(std::vector<const char*> args, tamble::ServerCommandLine* line, std::string* error) {
    args.insert(args.begin(), "tamble-server");
    return tamble::ParseServerCommandLine(static_cast<int>(args.size()), args.data(), line, error);
}

TEST(ServerOptionsTest, ReadsEveryOption) {
    tamble::ServerCommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({"--port",
                       "0",
                       "--listen",
                       "::1",
                       "--db",
                       "p.db",
                       "--cert",
                       "c.pem",
                       "--key",
                       "k.pem",
                       "--version",
                       "1.0.5",
                       "--version",
                       "1.0.6",
                       "--manage-type",
                       "3",
                       "--message",
                       "\xec\xa0\x90\xea\xb2\x80",
                       "--sns-key-file",
                       "sns.key",
                       "--threads",
                       "3",
                       "--max-connections",
                       "900",
                       "--max-per-address",
                       "0",
                       "--idle-seconds",
                       "7",
                       "--request-seconds",
                       "4"},
                      &line, &error))
        << error;
    EXPECT_EQ(line.snsKeyFile, "sns.key");
    EXPECT_EQ(line.listen.threads, 3);
    EXPECT_EQ(line.listen.maxConnections, 900);
    EXPECT_EQ(line.listen.maxConnectionsPerAddress, 0);
    EXPECT_EQ(line.listen.keepAliveSeconds, 7);
    EXPECT_EQ(line.listen.requestSeconds, 4);
    EXPECT_EQ(line.listen.port, 0);
    EXPECT_EQ(line.listen.address, "::1");
    EXPECT_EQ(line.dbPath, "p.db");
    EXPECT_EQ(line.listen.certFile, "c.pem");
    EXPECT_EQ(line.listen.keyFile, "k.pem");
    EXPECT_EQ(line.game.versions, (std::vector<std::string>{"1.0.5", "1.0.6"}));
    EXPECT_EQ(line.game.manageType, 3);
    EXPECT_EQ(line.game.message, "\xec\xa0\x90\xea\xb2\x80");
}

TEST(ServerOptionsTest, Defaults) {
    tamble::ServerCommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({"--cert", "c", "--key", "k", "--sns-key-file", "s"}, &line, &error))
        << error;
    EXPECT_EQ(line.listen.address, "0.0.0.0");
    EXPECT_EQ(line.listen.port, 8443);
    EXPECT_EQ(line.dbPath, "tamble-server.db");
    EXPECT_EQ(line.game.versions, (std::vector<std::string>{"1.0.5"}));
    EXPECT_EQ(line.game.manageType, 0);
    EXPECT_EQ(line.listen.maxConnectionsPerAddress, 64);
    EXPECT_EQ(line.listen.requestSeconds, 10);
    EXPECT_TRUE(line.listen.allowedOrigins.empty());

    ASSERT_TRUE(Parse({"--insecure-loopback", "--sns-key-file", "s", "--allow-origin",
                       "http://127.0.0.1:8080", "--allow-origin", "https://play.example.org"},
                      &line, &error))
        << error;
    EXPECT_EQ(line.listen.address, "127.0.0.1");
    EXPECT_TRUE(line.listen.certFile.empty());
    EXPECT_EQ(line.listen.allowedOrigins,
              (std::vector<std::string>{"http://127.0.0.1:8080", "https://play.example.org"}));
}

TEST(ServerOptionsTest, RefusesUnsafeOrBadCommandLines) {
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{}, "HTTPS needs --cert"},
        {{"--port", "8000"}, "HTTPS needs --cert"},
        {{"--cert", "c"}, "go together"},
        {{"--key", "k"}, "go together"},
        {{"--cert", "c", "--key", "k", "--insecure-loopback"}, "exclude"},
        {{"--insecure-loopback", "--listen", "0.0.0.0"}, "127.0.0.1 only"},
        {{"--insecure-loopback", "--port", "65536"}, "--port"},
        {{"--insecure-loopback", "--port", "-1"}, "--port"},
        {{"--insecure-loopback", "--port"}, "needs a value"},
        {{"--insecure-loopback", "--manage-type", "4"}, "--manage-type"},
        {{"--insecure-loopback", "--message", "say \"hi\""}, "message"},
        {{"--insecure-loopback", "--version", ""}, "version"},
        {{"--insecure-loopback", "--verbose"}, "unknown option"},
        {{"--insecure-loopback"}, "--sns-key-file is required"},
        {{"--insecure-loopback", "--threads", "0"}, "--threads needs a number from 1"},
        {{"--insecure-loopback", "--request-seconds", "x"}, "--request-seconds"},
        {{"--insecure-loopback", "--max-per-address", "-3"}, "--max-per-address"},
        {{"--insecure-loopback", "--allow-origin", "*"}, "--allow-origin needs"},
        {{"--insecure-loopback", "--allow-origin", "https://a.example/path"}, "--allow-origin"},
        {{"--insecure-loopback", "--allow-origin", "ftp://a.example"}, "--allow-origin"},
        {{"--insecure-loopback", "--allow-origin", "https://a.example:0"}, "--allow-origin"},
        {{"--insecure-loopback", "--allow-origin", "https://"}, "--allow-origin"},
    };
    for (const auto& [args, expected] : cases) {
        tamble::ServerCommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(args, &line, &error)) << expected;
        EXPECT_NE(error.find(expected), std::string::npos) << expected << ": " << error;
    }
}

}  // namespace
