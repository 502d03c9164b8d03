/*
 * Checks the desktop host by installing it with chosen settings and then calling it by method name
 * and signature. The host object is process-wide, so the fixture resets it around each test, and a
 * test has to install the desktop host before it asks anything. Answers come back as byte strings
 * whose fields each end in a semicolon. The last test needs no installed host: it sets locale
 * variables and checks which language is picked from them.
 */
#include "backends/host/desktop_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "backends/temp_dir.h"
#include "platform/host.h"
#include "platform/log.h"

namespace {

// Asks with the signature that takes nothing and returns bytes. An unanswered call becomes the
// text <missing>, so a comparison fails with a readable value and the empty optional is never
// dereferenced. A wrong result type is reported, but the test goes on.
std::string Bytes(const char* name) {
    const std::optional<pf::HostValue> value = pf::Host::get().call(name, "()[B");
    if (!value) return "<missing>";
    EXPECT_EQ(value->type, pf::HostValue::kBytes) << name;
    return value->bytes;
}

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override { pf::Host::get().reset(); }
    void TearDown() override { pf::Host::get().reset(); }
};

TEST_F(DesktopHostTest, AnswersTheStartUpQueries) {
    struct Case {
        const char* language;
        const char* expected;
    };
    // The region is cut off, so "ko_KR" answers "ko;". A language other than Korean or English
    // falls back to English, as "ja" shows.
    const Case cases[] = {
        {"ko", "ko;"}, {"en", "en;"}, {"ko_KR", "ko;"}, {"ja", "en;"}, {"", "en;"}};
    for (const Case& c : cases) {
        // SetUp clears the host only before the first row; later rows would otherwise install over
        // the settings of the row before.
        pf::Host::get().reset();
        pf::DesktopHostSettings settings;
        settings.language = c.language;
        settings.screenWidth = 1080;
        settings.screenHeight = 2340;
        settings.playerId = "p-1234";
        settings.playerKey = "k-secret";
        pf::InstallDesktopHost(settings);
        EXPECT_EQ(Bytes("PhoneInfoEng"), c.expected) << c.language;
        EXPECT_EQ(Bytes("PhoneSize"), "1080;2340;");
        EXPECT_EQ(Bytes("PhoneInfo"), "p-1234;k-secret;");
    }
}

// With an issuer the host hands out a fresh token at every ask instead of the fixed key.
TEST_F(DesktopHostTest, AnIssuedKeyTakesThePlaceOfTheFixedOne) {
    pf::DesktopHostSettings settings;
    settings.playerId = "p-1";
    settings.playerKey = "k-fixed";
    // The installed callback refers to this local, so PhoneInfo may be asked only while the test
    // body runs.
    int issued = 0;
    settings.issuePlayerKey = [&issued] { return "token-" + std::to_string(++issued); };
    pf::InstallDesktopHost(settings);
    // Two equal asks give token-1 and then token-2, so the issuer runs at each ask and not once at
    // install. The id in front stays the same, and k-fixed never appears.
    EXPECT_EQ(Bytes("PhoneInfo"), "p-1;token-1;");
    EXPECT_EQ(Bytes("PhoneInfo"), "p-1;token-2;");
}

TEST_F(DesktopHostTest, DefaultsAreAnEnglishFullHdPortrait) {
    pf::InstallDesktopHost({});
    EXPECT_EQ(Bytes("PhoneInfoEng"), "en;");
    EXPECT_EQ(Bytes("PhoneSize"), "1080;1920;");
    // Id and key have no default, yet both separators are still sent, so a reader that splits on
    // semicolons finds two fields.
    EXPECT_EQ(Bytes("PhoneInfo"), ";;");
}

TEST_F(DesktopHostTest, OtherMethodsStayMissing) {
    pf::InstallDesktopHost({});
    pf::Host& host = pf::Host::get();
    EXPECT_FALSE(host.call("PhoneInfo", "()I").has_value()) << "signature is part of the name";
    EXPECT_FALSE(host.call("showAd", "()V").has_value());
    EXPECT_FALSE(host.call("purchase", "([B)V", {pf::HostValue::Bytes("gem")}).has_value());
    EXPECT_TRUE(host.has("vibrate", "()V"));
}

TEST_F(DesktopHostTest, LogLinesAndNoSecretInThem) {
    // The game's own log lines and the vibration are for --verbose; a toast is what the player
    // saw, so it is always logged.
    struct Case {
        bool verbose;
        const char* log;
    };
    // The comparison is exact, so the three queries made first must leave no line in either mode.
    // In verbose mode the lines stand in call order, and the last one, "host: ", comes from the
    // ShowLog call without an argument.
    const Case cases[] = {{false, "toast: Saved\n"},
                          {true, "host: score 12\ntoast: Saved\nvibrate\nhost: \n"}};
    for (const Case& c : cases) {
        // Each row gets its own directory, so the second row does not read lines written by the
        // first.
        backends_test::TempDir dir;
        ASSERT_TRUE(dir.ok());
        pf::SetLogQuiet(true);
        pf::SetLogVerbose(c.verbose);
        pf::SetLogFile(dir.file("log.txt"));
        pf::DesktopHostSettings settings;
        settings.playerId = "p-1234";
        settings.playerKey = "k-secret";
        pf::InstallDesktopHost(settings);
        pf::Host& host = pf::Host::get();
        for (const char* name : {"PhoneInfoEng", "PhoneSize", "PhoneInfo"}) host.call(name, "()[B");
        // A void method still returns a value, of type kVoid. That is how a caller tells a method
        // that ran from a missing one, which gives an empty optional.
        EXPECT_EQ(host.call("ShowLog", "([B)V", {pf::HostValue::Bytes("score 12")})->type,
                  pf::HostValue::kVoid);
        host.call("ShowToast", "([B)V", {pf::HostValue::Bytes("Saved")});
        host.call("vibrate", "()V");
        host.call("ShowLog", "([B)V");  // no argument: an empty line, no crash
        // The log settings outlive the test, so they are put back here, before the file is read
        // and before the directory goes out of scope.
        pf::SetLogFile("");
        pf::SetLogVerbose(false);
        pf::SetLogQuiet(false);

        std::ifstream file(dir.file("log.txt"));
        const std::string log((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
        EXPECT_EQ(log, c.log) << "verbose " << c.verbose;
        // This matters most in the verbose row: the host has just answered PhoneInfo with the key
        // in it, and the key must not reach the log.
        EXPECT_EQ(log.find("k-secret"), std::string::npos);
    }
}

TEST(DesktopLanguageTest, FromTheEnvironment) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first variable with a value wins, in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    // LC_ALL=en_GB.UTF-8 beats two Korean values after it, while an empty LC_ALL is passed over
    // and LC_MESSAGES decides. From a list such as "ko:en" the first entry counts, and letter case
    // does not matter.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "ko_KR.UTF-8", "ko"},
        {nullptr, nullptr, nullptr, "en_US", "en"},
        {nullptr, nullptr, nullptr, "", "en"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "KO_KR", "ko"},
        {"ko:en", nullptr, nullptr, "en_US.UTF-8", "ko"},
        {nullptr, "en_GB.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", "en"},
        {nullptr, "", "ko_KR.UTF-8", "en_US", "ko"},
        {"", nullptr, nullptr, "ko_KR.UTF-8", "ko"},
    };
    // The order must match that of the values array in the loop, since both are read with the same
    // index.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const Case& c : cases) {
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        std::string row;
        // Each row sets or unsets all four variables, so neither the row before nor the shell that
        // started the tests can change the result.
        for (int i = 0; i < 4; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
            row += std::string(names[i]) + "=" + (values[i] ? values[i] : "(unset)") + " ";
        }
        EXPECT_EQ(pf::DesktopLanguageFromEnvironment(), c.expected) << row;
    }
}

}  // namespace
