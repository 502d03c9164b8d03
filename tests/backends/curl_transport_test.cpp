/*
 * Drives the curl transport against real HTTP and TLS servers run by the test itself. The fixtures
 * start a local server with a small set of routes, send requests through the transport's perform
 * call and compare the status, body and error text that come back. Routes are added before a
 * server starts, and the reply is steered by the request's headers and query, so one set of routes
 * serves many cases. The cases cover echoed bodies, header isolation, refused connections, URL
 * schemes, reply size limits, timeouts and certificate checks.
 */
#include "backends/http/curl_transport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "backends/local_server.h"
#include "backends/temp_dir.h"
#include "backends/test_certificate.h"
#include "platform/log.h"

namespace {

using backends_test::LocalServer;
using backends_test::TempDir;

// Both timeouts are set so that a hung server fails a test instead of blocking the run. A test
// that needs a shorter wait overrides them on the returned request.
pf::HttpRequest Post(const std::string& url, std::string body = {}) {
    pf::HttpRequest request;
    request.url = url;
    request.body = std::move(body);
    request.connectTimeoutSeconds = 5;
    request.timeoutSeconds = 20;
    return request;
}

// Routes shared by the plain and TLS servers.
void AddRoutes(httplib::Server& server) {
    // The body back, with the status asked for in X-Status.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = req.has_header("X-Status") ? std::stoi(req.get_header_value("X-Status")) : 200;
        res.set_content(req.body, "application/octet-stream");
    });
    server.Post("/header", [](const httplib::Request& req, httplib::Response& res) {
        // The marker tells a header that was not sent from one sent with an empty value.
        res.set_content(req.has_header("X-Tag") ? req.get_header_value("X-Tag") : "<none>",
                        "text/plain");
    });
    // n bytes, with a Content-Length, or chunked when chunked=1.
    server.Post("/bytes", [](const httplib::Request& req, httplib::Response& res) {
        // The parameter n is required: std::stoul throws on an empty string.
        const size_t n = std::stoul(req.get_param_value("n"));
        if (req.get_param_value("chunked") != "1") {
            res.set_content(std::string(n, 'x'), "application/octet-stream");
            return;
        }
        res.set_chunked_content_provider(
            "application/octet-stream", [n](size_t offset, httplib::DataSink& sink) {
                // The provider is called again with the offset reached so far. For n = 1001 the
                // pieces are 300, 300, 300 and 101 bytes, and the last one reaches n and ends the
                // reply. A chunked reply announces no total, so the client can only notice an
                // excess while receiving.
                const std::string piece(std::min<size_t>(n - offset, 300), 'x');
                if (!piece.empty() && !sink.write(piece.data(), piece.size())) return false;
                if (offset + piece.size() == n) sink.done();
                return true;
            });
    });
}

class CurlTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several cases fail on purpose, so logging is quietened here and TearDown turns it back
        // on for other suites.
        pf::SetLogQuiet(true);
        AddRoutes(server_.routes());
        ASSERT_TRUE(server_.start());
    }
    void TearDown() override { pf::SetLogQuiet(false); }

    LocalServer server_;
    pf::CurlTransport transport_;
};

TEST_F(CurlTransportTest, PostsTheBodyAndReadsTheStatus) {
    struct Case {
        const char* name;
        std::string body;
        const char* status;
    };
    // The binary body is built with an explicit length of 4, since a plain C string would stop at
    // the NUL. The 404 and 503 cases fix a rule for callers: succeed means a reply arrived,
    // whatever its status, so the status has to be checked separately.
    const Case cases[] = {
        {"text", "id=7&score=1200", "200"},
        {"empty body", "", "200"},
        {"binary with NUL", std::string("a\0b\xff", 4), "201"},
        {"large body", std::string(300000, 'q'), "200"},
        {"client error", "oops", "404"},
        {"server error", "down", "503"},
    };
    for (const Case& c : cases) {
        pf::HttpRequest request = Post(server_.url("/echo"), c.body);
        request.headers = {std::string("X-Status: ") + c.status, "Content-Type: text/plain"};
        const pf::HttpResponse response = transport_.perform(request);
        EXPECT_TRUE(response.succeed) << c.name << ": " << response.error;
        EXPECT_EQ(response.responseCode, std::stol(c.status)) << c.name;
        EXPECT_EQ(response.data, c.body) << c.name;
        EXPECT_TRUE(response.error.empty()) << c.name;
    }
}

TEST_F(CurlTransportTest, HeadersDoNotLeakIntoTheNextRequest) {
    pf::HttpRequest tagged = Post(server_.url("/header"));
    tagged.headers = {"X-Tag: one"};
    EXPECT_EQ(transport_.perform(tagged).data, "one");
    // The same transport object makes both requests, so a header list kept from the first would
    // show up here as "one".
    EXPECT_EQ(transport_.perform(Post(server_.url("/header"))).data, "<none>");
}

TEST_F(CurlTransportTest, ConnectionRefusedIsAFailureWithAReason) {
    const int port = backends_test::UnusedPort();
    ASSERT_GT(port, 0);
    const pf::HttpResponse response =
        transport_.perform(Post("http://127.0.0.1:" + std::to_string(port) + "/echo", "x"));
    EXPECT_FALSE(response.succeed);
    // Status 0 marks that no HTTP reply came at all, unlike an error status sent by a server.
    EXPECT_EQ(response.responseCode, 0);
    EXPECT_TRUE(response.data.empty());
    EXPECT_FALSE(response.error.empty());
}

TEST_F(CurlTransportTest, OnlyHttpSchemesAreUsed) {
    // libcurl itself can handle these schemes when built with them, so the transport has to
    // restrict them. Without that, the file URL could succeed as an empty read.
    for (const char* url : {"file:///dev/null", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        const pf::HttpResponse response = transport_.perform(Post(url));
        EXPECT_FALSE(response.succeed) << url;
        EXPECT_FALSE(response.error.empty()) << url;
    }
}

TEST_F(CurlTransportTest, RepliesOverTheLimitAreRefused) {
    struct Case {
        size_t bytes;
        bool chunked;
        bool accepted;
    };
    // The limit is inclusive: 1000 bytes pass and 1001 do not, both with an announced length and
    // chunked. An empty reply is a success too.
    const Case cases[] = {
        {1000, false, true}, {1001, false, false}, {1000, true, true},
        {1001, true, false}, {0, false, true},
    };
    transport_.setMaxReplyBytes(1000);
    for (const Case& c : cases) {
        const std::string url =
            server_.url("/bytes?n=" + std::to_string(c.bytes) + (c.chunked ? "&chunked=1" : ""));
        const pf::HttpResponse response = transport_.perform(Post(url));
        EXPECT_EQ(response.succeed, c.accepted) << url << " " << response.error;
        // A refused reply hands back no data at all, not the part received before the limit was
        // hit.
        EXPECT_EQ(response.data.size(), c.accepted ? c.bytes : 0u) << url;
        if (!c.accepted) {
            EXPECT_NE(response.error.find("1000 bytes"), std::string::npos) << url;
        }
    }
}

TEST_F(CurlTransportTest, DefaultLimitIsFourMebibytes) {
    const size_t limit = pf::CurlTransport::kDefaultMaxReplyBytes;
    // 4 << 20 is 4194304 bytes. The requests below use exactly that size and one byte more, on a
    // transport whose limit was never set.
    EXPECT_EQ(limit, size_t{4} << 20);
    for (const char* chunked : {"", "&chunked=1"}) {
        const std::string n = "/bytes?n=" + std::to_string(limit);
        EXPECT_TRUE(transport_.perform(Post(server_.url(n + chunked))).succeed) << chunked;
        const std::string over = "/bytes?n=" + std::to_string(limit + 1);
        EXPECT_FALSE(transport_.perform(Post(server_.url(over + chunked))).succeed) << chunked;
    }
}

TEST_F(CurlTransportTest, TheTotalTimeoutEndsAStalledReply) {
    // Shared: the handler may still run after this test body has returned.
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    server_.routes().Post("/stall", [gate](const httplib::Request&, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        // The predicate covers both spurious wake-ups and a gate opened before the handler gets
        // here, where a bare wait would miss the notification.
        gate->released.wait(lock, [&] { return gate->open; });
        res.set_content("late", "text/plain");
    });
    pf::HttpRequest request = Post(server_.url("/stall"));
    // One second replaces the 20 from Post. The connection itself succeeds, so it is the total
    // timeout that has to end this request.
    request.timeoutSeconds = 1;
    const pf::HttpResponse response = transport_.perform(request);
    {
        // The gate opens only after perform has returned, so the reply cannot arrive in time.
        // Without this step the handler would wait forever.
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
    }
    gate->released.notify_all();
    EXPECT_FALSE(response.succeed);
    EXPECT_FALSE(response.error.empty());
}

// TLS: a server with a certificate made for this run.
class CurlTransportTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::SetLogQuiet(true);
        ASSERT_TRUE(dir_.ok());
        // The first certificate names the loopback address and localhost, the second only a host
        // the tests never contact. That lets a case fail on the name alone.
        ASSERT_TRUE(backends_test::WriteSelfSignedCertificate(dir_.file("local"), "127.0.0.1",
                                                              "IP:127.0.0.1,DNS:localhost"));
        ASSERT_TRUE(backends_test::WriteSelfSignedCertificate(dir_.file("elsewhere"),
                                                              "game.invalid", "DNS:game.invalid"));
    }
    void TearDown() override { pf::SetLogQuiet(false); }

    TempDir dir_;
};

TEST_F(CurlTransportTlsTest, PeersAreAlwaysVerified) {
    struct Case {
        const char* name;
        const char* served;   // certificate the server presents
        const char* trusted;  // CA file of the client, "" for the system store
        bool ok;
    };
    // One row should connect: the client accepts the issuer and the certificate names the host.
    // The others each break one condition; in the third the CA file matches but the name does not.
    const Case cases[] = {
        {"self-signed, system store", "local", "", false},
        {"self-signed, trusted", "local", "local", true},
        {"trusted but for another host", "elsewhere", "elsewhere", false},
        {"signed by someone else", "local", "elsewhere", false},
    };
    for (const Case& c : cases) {
        LocalServer server(dir_.file(std::string(c.served) + ".crt"),
                           dir_.file(std::string(c.served) + ".key"));
        AddRoutes(server.routes());
        ASSERT_TRUE(server.start()) << c.name;
        // A new transport per case keeps a CA file set in one case from reaching the next. An
        // empty entry skips setCaFile, leaving the default store in use.
        pf::CurlTransport transport;
        if (*c.trusted) transport.setCaFile(dir_.file(std::string(c.trusted) + ".crt"));
        const pf::HttpResponse response = transport.perform(Post(server.url("/echo"), "secret"));
        EXPECT_EQ(response.succeed, c.ok) << c.name << ": " << response.error;
        // The echo route would return the body if the request got through, so an empty reply goes
        // with a failed handshake.
        EXPECT_EQ(response.data, c.ok ? "secret" : "") << c.name;
        EXPECT_EQ(response.error.empty(), c.ok) << c.name;
    }
}

}  // namespace
