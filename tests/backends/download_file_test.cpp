/*
 * Downloads from a server inside the test process and checks what is on disk afterwards, for
 * successes and for failures. The fixture starts the server and writes "old" to the target first,
 * so a replaced file can be told from an untouched one. A .part file beside the target must be
 * gone in both cases. The TLS test builds its own server, because it needs a certificate that it
 * first has to write.
 */
#include "backends/http/download_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "backends/local_server.h"
#include "backends/temp_dir.h"
#include "backends/test_certificate.h"

namespace {

using backends_test::LocalServer;
using backends_test::TempDir;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so callers compare with contents that are not empty.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// 70004 bytes in all: far above the 1000-byte limit of the "too large" case and well below the 1
// MiB limit of the others.
const std::string kPayload = std::string("PK\x03\x04", 4) + std::string(70000, 'z');

void AddRoutes(httplib::Server& server) {
    server.Get("/pack.zip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kPayload, "application/zip");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/pack.zip");
    });
    // Redirects to itself, so the download ends only if the client limits how many redirects it
    // follows.
    server.Get("/loop",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
}

class DownloadToFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        // Routes are added before start(), because the server thread reads them once it is
        // listening.
        AddRoutes(server_.routes());
        ASSERT_TRUE(server_.start());
        target_ = dir_.file("pack.zip");
        // The temporary stream closes at the end of this statement, so "old" is on disk before a
        // test begins.
        std::ofstream(target_) << "old";
    }

    // Members are destroyed in reverse order: the server stops and joins its thread before the
    // directory object goes.
    TempDir dir_;
    LocalServer server_;
    std::string target_;
};

TEST_F(DownloadToFileTest, ReplacesTheFileWithTheWholeDownload) {
    for (const char* path : {"/pack.zip", "/moved"}) {
        std::string error;
        ASSERT_TRUE(pf::DownloadToFile(server_.url(path), target_, &error)) << path << error;
        EXPECT_EQ(ReadAll(target_), kPayload) << path;
        EXPECT_FALSE(Exists(target_ + ".part")) << path;
    }
}

TEST_F(DownloadToFileTest, FailuresKeepTheOldFileAndLeaveNoPart) {
    struct Case {
        const char* name;
        std::string url;
        size_t maxBytes;
        const char* inError;
    };
    // The last column is a part of the expected message, not the whole of it; "edirect" matches
    // with a capital or a small r. The refused case uses a port that was bound and closed a moment
    // before.
    const Case cases[] = {
        {"missing", server_.url("/none"), size_t{1} << 20, "404"},
        {"too large", server_.url("/pack.zip"), 1000, "1000 bytes"},
        {"redirect loop", server_.url("/loop"), size_t{1} << 20, "edirect"},
        {"refused", "http://127.0.0.1:" + std::to_string(backends_test::UnusedPort()) + "/",
         size_t{1} << 20, ""},
        {"not http", "file://" + target_, size_t{1} << 20, ""},
    };
    for (const Case& c : cases) {
        pf::DownloadOptions options;
        options.maxBytes = c.maxBytes;
        std::string error;
        EXPECT_FALSE(pf::DownloadToFile(c.url, target_, &error, options)) << c.name;
        EXPECT_NE(error.find(c.inError), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(error.empty()) << c.name;
        // The old content must survive each failure, including "too large", where the server does
        // answer with data.
        EXPECT_EQ(ReadAll(target_), "old") << c.name;
        EXPECT_FALSE(Exists(target_ + ".part")) << c.name;
    }
}

TEST_F(DownloadToFileTest, AnUnwritableTargetIsAnError) {
    std::string error;
    // The server would deliver this file, but the directories no/such do not exist, so the failure
    // comes from the local side.
    EXPECT_FALSE(
        pf::DownloadToFile(server_.url("/pack.zip"), dir_.file("no/such/pack.zip"), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(DownloadToFileTlsTest, UsesTheGivenCaFile) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(
        backends_test::WriteSelfSignedCertificate(dir.file("local"), "127.0.0.1", "IP:127.0.0.1"));
    LocalServer server(dir.file("local.crt"), dir.file("local.key"));
    AddRoutes(server.routes());
    ASSERT_TRUE(server.start());

    std::string error;
    // No known authority signed this certificate, so the first try must fail and create no file.
    // The same URL works once the certificate itself is given as the CA file.
    EXPECT_FALSE(pf::DownloadToFile(server.url("/pack.zip"), dir.file("a.zip"), &error));
    EXPECT_FALSE(Exists(dir.file("a.zip")));
    pf::DownloadOptions options;
    options.caFile = dir.file("local.crt");
    ASSERT_TRUE(pf::DownloadToFile(server.url("/pack.zip"), dir.file("a.zip"), &error, options))
        << error;
    EXPECT_EQ(ReadAll(dir.file("a.zip")), kPayload);
}

}  // namespace
