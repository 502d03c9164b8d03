// The game's server client against tamble-server: the program on loopback with a certificate
// from a CA made by the test, spoken to over verified TLS by the game's own transport, frames
// run as the app runs them.
#include <signal.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backends/http/curl_transport.h"
#include "backends/temp_dir.h"
#include "net/net_env.h"
#include "net_e2e/game_server.h"
#include "server/e2e/server_process.h"
#include "server/e2e/test_pki.h"

namespace {

using nettest::Message;
using server_test::ServerProcess;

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
        token = tamble::MakeSnsToken(server_test::SnsKey(dir), "player-1", time(nullptr) + 600);
        ASSERT_LT(token.size(), sizeof g_GoogleKey);
        strcpy(g_GoogleKey, token.c_str());
    }

    std::string Start(ServerProcess* server, int port) {
        return server_test::StartServer(server, dir, port);
    }
    server_test::Player Stored(const std::string& account) {
        return server_test::StoredPlayer(dir, account);
    }

    // A login with the same account from another phone, straight over the wire.
    bool LoginElsewhere(const std::string& url) {
        pf::HttpRequest request;
        request.url = url;
        request.body = R"({"account":"player-1","cmd":"cmd001","game_code":"tamble",)"
                       R"("sns_key":")" +
                       token + "\"}";
        const pf::HttpResponse response = transport->perform(request);
        return response.succeed && CHttpCtrl::ParseFromInt(response.data.c_str(), "result") == 1;
    }

    backends_test::TempDir dir;
    std::shared_ptr<pf::CurlTransport> transport;
    std::string token;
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
        EXPECT_EQ(line.find(token.substr(token.size() - 64)), std::string::npos) << line;
    }
}

}  // namespace
