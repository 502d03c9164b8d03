// The whole app in Korean mode, headless, against tamble-server on loopback over TLS verified
// with a CA made for the test: the version check and the login at the title, a stage cleared
// by a touch script whose coins reach the server's database, and the coin check that going to
// the background and back sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "backends/temp_dir.h"
#include "net_e2e/game_server.h"
#include "server/e2e/server_process.h"
#include "server/e2e/test_pki.h"
#include "support/column_stage.h"

namespace {

using server_test::ServerProcess;

const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";
constexpr int kTitle = 142;  // the Korean title's first frame

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Where the first line at or after `from` that holds every one of `parts` starts; npos if none.
size_t FindLine(const std::string& text, std::initializer_list<const char*> parts,
                size_t from = 0) {
    size_t start = from;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        bool all = true;
        for (const char* part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return start;
        start = end + 1;
    }
    return std::string::npos;
}

TEST(KoreanApp, AClearedStagesCoinsReachTheServerAndTheForegroundAsksForTheBalance) {
    backends_test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(server_test::WriteServerPki(dir.file("server")));
    ServerProcess server;
    const std::string url = server_test::StartServer(&server, dir, 0);
    ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;
    const std::string res = testenv::ColumnStageResources(dir.file(""));
    ASSERT_FALSE(res.empty());

    // The lobby's play button, stage 1, one straight volley; the clear screen, then a while in
    // the background.
    std::string script;
    for (const auto& [frame, event] :
         std::initializer_list<std::pair<int, const char*>>{{14, "down 320 630"},
                                                            {15, "up 320 630"},
                                                            {29, "down 81 215"},
                                                            {30, "up 81 215"},
                                                            {84, "down 320 700"},
                                                            {86, "up 320 500"},
                                                            {320, "background"},
                                                            {330, "foreground"}})
        script += std::to_string(kTitle + frame) + " " + event + "\n";
    std::ofstream(dir.file("script.txt")) << script;
    const std::string command =
        "TAMBLE_PLAYER_ID=player-ko TAMBLE_PLAYER_KEY=sns-secret TAMBLE_SNS_KEY_FILE=" +
        dir.file("sns.key") + " TAMBLE_CA_FILE=" + dir.file("server-ca.crt") + " " + kGame +
        " --headless --lang ko --server " + url + " --res " + res + " --data " + dir.file("data") +
        " --frames " + std::to_string(kTitle + 360) + " --input " + dir.file("script.txt") + " >" +
        dir.file("app.log") + " 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << ReadAll(dir.file("app.log"));

    const server_test::Player player = server_test::StoredPlayer(dir, "player-ko");
    EXPECT_EQ(player.coins, 1) << "stage 1 pays 1 coin";
    EXPECT_EQ(player.userData, "stage;1;");

    // The server saw the version check, the login, the change, and after it the coin check.
    const std::string log = ReadAll(dir.file("server.log"));
    const size_t update = FindLine(log, {"cmd000"});
    const size_t login = FindLine(log, {"cmd001"});
    const size_t change = FindLine(log, {"cmd003", "amount 1"});
    ASSERT_NE(update, std::string::npos) << log;
    ASSERT_NE(login, std::string::npos) << log;
    ASSERT_NE(change, std::string::npos) << log;
    EXPECT_LT(update, login);
    EXPECT_LT(login, change);
    EXPECT_NE(FindLine(log, {"cmd002"}, change), std::string::npos) << log;

    // The host signed the login with the key file, not with the fixed player key, and neither
    // side wrote a token.
    EXPECT_NE(log.find("cmd001 user"), std::string::npos) << log;
    const std::string appLog = ReadAll(dir.file("app.log"));
    for (const std::string& text : {log, appLog}) {
        EXPECT_EQ(text.find("sns-secret"), std::string::npos);
        EXPECT_EQ(text.find("player-ko."), std::string::npos);
    }
}

}  // namespace
