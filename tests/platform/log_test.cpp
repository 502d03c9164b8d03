// The log: verbose lines only when asked for, and a log file that cannot be opened is told.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/log.h"
#include "support/record_env.h"

namespace {

// Reads the raw bytes, whitespace and line ends included. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Log, VerboseLinesOnlyWhenVerbose) {
    const std::string path = testenv::MakeTempDir() + "log.txt";
    // Quiet does not hold lines back from the log file: "one 1" still reaches it.
    pf::SetLogQuiet(true);
    ASSERT_TRUE(pf::SetLogFile(path));
    pf::Log("one %d", 1);
    pf::LogVerbose("hidden %s", "line");
    pf::SetLogVerbose(true);
    pf::LogVerbose("two %d", 2);
    pf::SetLogVerbose(false);
    pf::LogVerbose("hidden again");
    // The file is let go before it is read, so the comparison sees all that was logged.
    pf::SetLogFile("");
    pf::SetLogQuiet(false);
    EXPECT_EQ(ReadAll(path), "one 1\ntwo 2\n");
}

TEST(Log, AFileThatCannotBeOpenedIsToldWithItsNameAndReason) {
    // The folder "missing" is never made, so opening fails and the system's reason ends the
    // message.
    const std::string path = testenv::MakeTempDir() + "missing/log.txt";
    std::string error;
    EXPECT_FALSE(pf::SetLogFile(path, &error));
    EXPECT_EQ(error, "cannot write the log file " + path + ": No such file or directory");
    EXPECT_TRUE(pf::SetLogFile("", &error)) << "stopping the file always works";
}

}  // namespace
