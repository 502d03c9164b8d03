#include "server/sns_token.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "backends/temp_dir.h"

namespace {

using tamble::SnsTokenCheck;

// The same token as `printf %s a.1800000000 | openssl dgst -sha256 -hmac fuzz-game-service-key`
// gives, so that other tools can make tokens the server takes.
TEST(SnsTokenTest, MatchesHmacSha256AsOtherToolsMakeIt) {
    EXPECT_EQ(tamble::MakeSnsToken("fuzz-game-service-key", "a", 1800000000),
              "a.1800000000.dbeaad28d9a9e42af5d3cc821506b0685c995ed78f800cb835498679df9b4daf");
    EXPECT_EQ(
        tamble::CheckSnsToken("fuzz-game-service-key",
                              tamble::MakeSnsToken("fuzz-game-service-key", "a", 10), "a", 10),
        SnsTokenCheck::kValid);
    EXPECT_EQ(tamble::MakeSnsToken("k", "", 10), "");
}

class SnsKeyFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text, mode_t mode) {
        const std::string path = dir_.file(name);
        std::ofstream(path) << text;
        chmod(path.c_str(), mode);
        return path;
    }
    backends_test::TempDir dir_;
};

TEST_F(SnsKeyFileTest, ReadsOwnerOnlyHexAndRefusesTheRest) {
    const std::string hex = "00112233445566778899aabbccddeeff";
    std::string key, error;
    ASSERT_TRUE(tamble::ReadSnsKeyFile(Write("good", hex + "\n", 0600), &key, &error)) << error;
    EXPECT_EQ(key,
              std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16));

    symlink(dir_.file("good").c_str(), dir_.file("link").c_str());
    const std::pair<std::string, const char*> refused[] = {
        {Write("group", hex, 0640), "open to group or others"},
        {Write("others", hex, 0604), "open to group or others"},
        {Write("short", "0011", 0600), "at least 32"},
        {Write("odd", hex + "f", 0600), "even number"},
        {Write("text", "not a key at all, not at all!!!!", 0600), "hex"},
        {dir_.file("missing"), "cannot open"},
        {dir_.file("link"), "cannot open"},
        {dir_.path(), "not a regular file"},
    };
    for (const auto& [path, says] : refused) {
        EXPECT_FALSE(tamble::ReadSnsKeyFile(path, &key, &error)) << path;
        EXPECT_NE(error.find(says), std::string::npos) << path << ": " << error;
    }
}

TEST_F(SnsKeyFileTest, MakesAnOwnerOnlyKeyOnceAndKeepsIt) {
    const std::string path = dir_.file("sns.key");
    std::string first, again, error;
    ASSERT_TRUE(tamble::ReadOrMakeSnsKeyFile(path, &first, &error)) << error;
    EXPECT_EQ(first.size(), tamble::kNewSnsKeyBytes);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(tamble::ReadOrMakeSnsKeyFile(path, &again, &error)) << error;
    EXPECT_EQ(again, first);
    // A file someone loosened is not quietly used.
    chmod(path.c_str(), 0644);
    EXPECT_FALSE(tamble::ReadOrMakeSnsKeyFile(path, &again, &error));
}

}  // namespace
