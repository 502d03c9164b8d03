// The game's server client against tamble-server: the program on loopback with a certificate
// from a CA made by the test, spoken to over verified TLS by the game's own transport, frames
// run as the app runs them.
#include <signal.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backends/http/curl_transport.h"
#include "backends/temp_dir.h"
#include "net/net_env.h"
#include "server/e2e/server_process.h"
#include "server/e2e/test_pki.h"

namespace {

using nettest::Message;
using server_test::ServerProcess;

const std::string kProgram = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-server";

struct Player {
    long long coins = -1;  // -1: no such player
    std::string userData;
};

class GameServerTest : public nettest::NetEnv {
protected:
    void SetUp() override {
        NetEnv::SetUp();
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(server_test::WriteServerPki(dir.file("server")));
        transport = std::make_shared<pf::CurlTransport>();
        transport->setCaFile(dir.file("server-ca.crt"));
        pf::HttpClient::get().setTransport(transport);
        strcpy(g_GoogleId, "player-1");
        strcpy(g_GoogleKey, "sns-secret");
    }

    // Starts the server on the test's database; its endpoint, "" when it did not start. A port
    // just given up may take a moment to be free again.
    std::string Start(ServerProcess* server, int port) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (!server->Spawn(kProgram,
                               {"--listen", "127.0.0.1", "--port", std::to_string(port), "--db",
                                dir.file("players.db"), "--cert", dir.file("server.crt"), "--key",
                                dir.file("server.key")},
                               dir.file("server.log")))
                return "";
            const std::string line = server->ReadLine();
            const std::string prefix = "listening on ";
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
            server->Wait();
            usleep(100000);
        }
        return "";
    }

    Player Stored(const std::string& account) {
        Player player;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(dir.file("players.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "SELECT game_money, user_data FROM players WHERE account = ?1",
                                   -1, &statement, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, account.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW) {
                    player.coins = sqlite3_column_int64(statement, 0);
                    player.userData =
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return player;
    }

    // A login with the same account from another phone, straight over the wire.
    bool LoginElsewhere(const std::string& url) {
        pf::HttpRequest request;
        request.url = url;
        request.body = R"({"account":"player-1","cmd":"cmd001","game_code":"tamble",)"
                       R"("sns_key":"other-phone"})";
        const pf::HttpResponse response = transport->perform(request);
        return response.succeed && CHttpCtrl::ParseFromInt(response.data.c_str(), "result") == 1;
    }

    backends_test::TempDir dir;
    std::shared_ptr<pf::CurlTransport> transport;
};

TEST_F(GameServerTest, PlaysThroughAndLosesNoCoinChangeWhileTheServerIsAway) {
    ServerProcess server;
    const std::string url = Start(&server, 0);
    ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;
    ASSERT_TRUE(CHttpCtrl::SetServerUrl(url));
    const int port = std::stoi(url.substr(strlen("https://127.0.0.1:")));

    // The version check, then the login it allows.
    http->SendUpdate();
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_FALSE(g_PopupCtrl->isPopCtrl()) << TopPopupTitle();
    EXPECT_STREQ(http->gameCode, "tamble");
    EXPECT_EQ(http->manageType, 0);
    EXPECT_GT(http->userCode, 0);
    EXPECT_EQ(strlen(http->loginKey), 32u);
    EXPECT_EQ(g_Coin, 0);

    // A stage cleared: the coins and the stage reach the database.
    http->SendAddPoint(25, "stage;7;");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(http->packetCount, 0);
    EXPECT_EQ(Stored("player-1").coins, 25);
    EXPECT_EQ(Stored("player-1").userData, "stage;7;");
    EXPECT_EQ(screen.Of(MESS_ADD_POINT), (std::vector<Message>{{MESS_ADD_POINT, 0, 0, 0}}));

    // The server goes away: the network popup; once it is back, the button delivers the change.
    const int status = server.Kill(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    http->SendAddPoint(7, "stage;8;");
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_EQ(TopPopupKind(), POPUP_RETRY);
    EXPECT_EQ(http->packet[0].state, PACKET_SENT);
    ASSERT_EQ(Start(&server, port), url);
    PressPopupButton();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());
    EXPECT_EQ(http->packetCount, 0);
    EXPECT_EQ(Stored("player-1").coins, 32) << "delivered once";
    EXPECT_EQ(Stored("player-1").userData, "stage;8;");

    // Over the day's limit: not applied, the balance asked for, one toast.
    g_Coin = 5000;
    http->SendAddPoint(3000, "stage;9;");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());
    EXPECT_EQ(g_Coin, 32) << "the coin check behind the refused change";
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_EQ(screen.Of(MESS_ADD_POINT).back(), (Message{MESS_ADD_POINT, 1, 0, 0}));
    EXPECT_EQ(Stored("player-1").coins, 32);
    EXPECT_EQ(Stored("player-1").userData, "stage;9;");

    // Signed in on another phone: this one's next change is refused and ends the game.
    ASSERT_TRUE(LoginElsewhere(url));
    http->SendAddPoint(1, "stage;9;");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(TopPopupKind(), POPUP_FATAL);
    EXPECT_EQ(TopPopupTitle(), "계정");
    EXPECT_EQ(http->packet[0].state, PACKET_SENT);
    EXPECT_EQ(Stored("player-1").coins, 32);

    // The host's log saw every body and reply, and no credential.
    EXPECT_GE(logs.size(), 10u);
    for (const std::string& line : logs) {
        EXPECT_EQ(line.find(http->loginKey), std::string::npos) << line;
        EXPECT_EQ(line.find("sns-secret"), std::string::npos) << line;
    }
}

}  // namespace
