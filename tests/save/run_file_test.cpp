// The saved stage's file: its envelope round trip, every way a file can be broken (each set
// aside under the next free name, never removed), a missing file, and the atomic write.
#include "save/run_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "platform/log.h"
#include "support/file_bytes.h"
#include "support/record_env.h"

namespace {

using testenv::Exists;
using testenv::ReadAll;
using testenv::WriteAll;

// Each test runs on its own temporary folder, so no saved file or set-aside copy carries over from
// one test to another and numbering can be expected to start at 1.
class RunFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::SetLogQuiet(true);
        const std::string folder = testenv::MakeTempDir();
        mkdir((folder + "data").c_str(), 0755);
        pf::FileUtils::get().setWritablePath(folder + "data/");
        // The folder is read back from FileUtils, so the checks build their paths from the same
        // setting the test has just made.
        data = pf::FileUtils::get().writablePath();
        path = data + CRunFile::FILE_NAME;
    }

    const RunSummary summary{17, 4, 1230};
    const std::vector<uint8_t> body{1, 2, 3, 250, 0, 7};
    std::string data;
    std::string path;
};

TEST_F(RunFileTest, WhatIsWrittenReadsBackAndNoTemporaryIsLeft) {
    ASSERT_TRUE(CRunFile::Write(summary, body));
    EXPECT_FALSE(Exists(path + ".tmp"));
    // The 6 body bytes sit between the header and 4 closing bytes, so the file is HEADER_BYTES +
    // 10 long.
    EXPECT_EQ(ReadAll(path).size(), CRunFile::HEADER_BYTES + body.size() + 4);
    RunSummary got;
    std::vector<uint8_t> gotBody;
    std::string why;
    ASSERT_EQ(CRunFile::Read(&got, &gotBody, &why), CRunFile::GOOD) << why;
    EXPECT_EQ(got.stage, 17);
    EXPECT_EQ(got.turn, 4);
    EXPECT_EQ(got.score, 1230);
    EXPECT_EQ(gotBody, body);

    CRunFile::Remove();
    EXPECT_FALSE(CRunFile::Exists());
    // A missing file must give NONE, not BAD: having no saved stage is a normal state.
    EXPECT_EQ(CRunFile::Read(&got, &gotBody, &why), CRunFile::NONE);
}

TEST_F(RunFileTest, ABrokenFileIsSetAsideUnderTheNextFreeNameAndKept) {
    const std::vector<uint8_t> good = CRunFile::Encode(summary, body);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case but the empty one copies the good encoding and spoils one thing through back(), so
    // a rejection can be put down to that change alone.
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"another magic", good});
    cases.back().bytes[0] = 'X';
    cases.push_back({"another version", good});
    cases.back().bytes[4] = 9;
    cases.push_back({"a body byte flipped", good});
    // The third body byte goes from 3 to 19 (0x03 ^ 0x10) while the file keeps its length, so a
    // size check alone would let it through.
    cases.back().bytes[CRunFile::HEADER_BYTES + 2] ^= 0x10;
    cases.push_back({"the summary changed", good});
    // Stage 17 becomes 18, a believable value with the body untouched, so the header's contents
    // must be verified too.
    cases.back().bytes[8] = 18;
    cases.push_back({"cut short", good});
    cases.back().bytes.pop_back();
    cases.push_back({"a byte too many", good});
    cases.back().bytes.push_back(0);
    cases.push_back({"a length past the limit", good});
    cases.back().bytes[23] = 0x7F;

    // Earlier set-aside files stay in the folder, so n follows the next free name: the third case
    // must land in .bad-3.
    int n = 0;
    for (const Case& c : cases) {
        WriteAll(path, c.bytes);
        RunSummary got;
        std::vector<uint8_t> gotBody;
        // A fresh string for each case, so a reason left by the previous one cannot satisfy the
        // check.
        std::string why;
        EXPECT_EQ(CRunFile::Read(&got, &gotBody, &why), CRunFile::BAD) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        ++n;
        const std::string aside = path + ".bad-" + std::to_string(n);
        EXPECT_FALSE(Exists(path)) << c.what;
        EXPECT_EQ(ReadAll(aside), c.bytes) << c.what << ": kept as " << aside;
    }
    // The good bytes read as they are.
    WriteAll(path, good);
    RunSummary got;
    std::vector<uint8_t> gotBody;
    std::string why;
    EXPECT_EQ(CRunFile::Read(&got, &gotBody, &why), CRunFile::GOOD) << why;
}

TEST_F(RunFileTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(CRunFile::Write(summary, body));
    const std::vector<uint8_t> old = ReadAll(path);
    // A folder where the temporary would go: the new file cannot be made.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
    // Both the summary and the body differ from the saved ones, so even a partial overwrite would
    // show in the byte comparison.
    EXPECT_FALSE(CRunFile::Write({1, 0, 0}, {9}));
    EXPECT_EQ(ReadAll(path), old);
}

}  // namespace
