// The request queue and its transport: one request in flight, the tag of each send, the checks
// a reply passes before its handler runs, and the network popup with its resend.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "net/net_env.h"
#include "net/scripted_transport.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace {

using nettest::Message;

constexpr char kEndpoint[] = "https://game.example:8443/default/mini-games";

class QueueTest : public nettest::NetEnv {
protected:
    void SetUp() override {
        NetEnv::SetUp();
        transport = std::make_shared<nettest::ScriptedTransport>();
        pf::HttpClient::get().setTransport(transport);
        ASSERT_TRUE(CHttpCtrl::SetServerUrl("https://game.example:8443"));
        strcpy(http->gameCode, "tamble");
    }
    // Logged in as user 7: coin checks may go out.
    void LogIn() {
        http->userCode = 7;
        strcpy(http->loginKey, "k3y");
    }
    std::shared_ptr<nettest::ScriptedTransport> transport;
};

TEST_F(QueueTest, TwoCommandsGoOutOneAfterTheOther) {
    LogIn();
    http->SendCheckCoin();
    http->SendAddPoint(5, "stage;1;");
    ASSERT_EQ(http->packetCount, 2);
    transport->Reply(R"({"game_money":"250","result":"1"})");
    transport->Reply(R"({"game_money":"255","result":"1"})");

    Frame();  // the coin check goes out
    EXPECT_EQ(pf::HttpClient::get().pending(), 1u);
    Frame();  // its reply is taken and the queue moves on; nothing else has gone out
    EXPECT_EQ(g_Coin, 250);
    EXPECT_EQ(pf::HttpClient::get().pending(), 0u);
    EXPECT_EQ(transport->Sent(), 1u);
    Frame();  // the add-points goes out
    EXPECT_EQ(pf::HttpClient::get().pending(), 1u);
    Frame();
    EXPECT_EQ(transport->Sent(), 2u);
    EXPECT_EQ(http->packetCount, 0);
    EXPECT_EQ(http->curPacket, 0);
    EXPECT_EQ(http->Process(), 0);

    const std::vector<pf::HttpRequest> sent = transport->Requests();
    EXPECT_EQ(sent[0].url, kEndpoint);
    // Compact, one line ending with a newline, every member a string.
    EXPECT_EQ(sent[0].body, "{\"cmd\":\"cmd002\",\"game_code\":\"tamble\",\"user_code\":\"7\"}\n");
    const Json::Value add = nettest::BodyMembers(sent[1].body);
    EXPECT_EQ(add["cmd"].asString(), "cmd003");
    EXPECT_EQ(add["amount"].asString(), "5");
    EXPECT_EQ(add["user_data"].asString(), "stage;1;");
    EXPECT_EQ(add["login_key"].asString(), "k3y");
    EXPECT_EQ(sent[0].connectTimeoutSeconds, 600);
    EXPECT_EQ(sent[0].timeoutSeconds, 600);
    EXPECT_EQ(screen.Of(MESS_ADD_POINT), (std::vector<Message>{{MESS_ADD_POINT, 0, 0, 0}}));
}

TEST_F(QueueTest, ANonJsonReplyShowsTheNetworkPopupAndItsButtonResendsTheSameBody) {
    LogIn();
    http->SendCheckCoin();
    transport->Reply("<html>bad gateway</html>");
    transport->Reply(R"({"result":"1","game_money":"42"})");
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_EQ(g_PopupCtrl->popupCount, 1);
    const CPopupCtrl::Popup& popup = g_PopupCtrl->popups[0];
    EXPECT_EQ(popup.kind, POPUP_RETRY);
    EXPECT_STREQ(popup.title, "네트웍");
    EXPECT_EQ(popup.layout, CPopupCtrl::LAYOUT_ONE_BUTTON);
    EXPECT_EQ(popup.x, 320);
    EXPECT_EQ(popup.y, 569);
    EXPECT_EQ(popup.width, 480);
    EXPECT_EQ(popup.height, 200);
    EXPECT_EQ(http->packet[0].state, PACKET_SENT);
    // Nothing goes out while the popup waits.
    Frame();
    Frame();
    EXPECT_EQ(transport->Sent(), 1u);

    PressPopupButton();
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());
    ASSERT_TRUE(RunUntilSettled());
    const std::vector<pf::HttpRequest> sent = transport->Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_NE(sent[1].tag, sent[0].tag);
    EXPECT_EQ(g_Coin, 42);
    EXPECT_EQ(http->packetCount, 0);
}

TEST_F(QueueTest, EverySendHasATagOfItsOwnAlsoWithAStillClock) {
    // "%ul": the low 32 bits of the millisecond clock and the letter l.
    const int64_t sendTime = pf::NowMilliseconds();
    http->SendUpdate();
    Frame();
    EXPECT_EQ(http->requestTag, std::to_string(static_cast<uint32_t>(sendTime)) + "l");
    for (int i = 0; i < 3; ++i) {
        http->reSendPacket();
        http->Process();  // the clock does not move between these sends
    }
    pf::HttpClient::get().dispatchResponses();
    const std::vector<pf::HttpRequest> sent = transport->Requests();
    ASSERT_EQ(sent.size(), 4u);
    for (size_t i = 1; i < sent.size(); ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_NE(sent[i].tag, sent[j].tag);
}

TEST_F(QueueTest, IsValidateFalseRunsNoHandlerAndKeepsTheRecordInFlight) {
    LogIn();
    struct Case {
        const char* reply;
        bool handled;
    };
    const Case cases[] = {
        {R"({"is_validate":"false","result":"1","game_money":"250"})", false},
        {R"({"is_validate":false,"result":"1","game_money":"250"})", false},
        {R"({"is_validate":"true","result":"1","game_money":"250"})", true},
        {R"({"result":"1","game_money":"250"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        g_Coin = 0;
        http->InitPacket();
        http->SendCheckCoin();
        transport->Reply(c.reply);
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_EQ(g_Coin, c.handled ? 250 : 0);
        EXPECT_EQ(g_PopupCtrl->isPopCtrl(), !c.handled);
        EXPECT_EQ(http->packetCount, c.handled ? 0 : 1);
        EXPECT_EQ(http->packet[0].state, c.handled ? PACKET_WAITING : PACKET_SENT);
        while (g_PopupCtrl->isPopCtrl()) g_PopupCtrl->Destroy();
    }
}

TEST_F(QueueTest, BrokenRepliesShowTheNetworkPopupAndNeverCrash) {
    LogIn();
    std::string longReply =
        R"({"pad":")" + std::string(12000, 'x') + R"(","result":"1",)" + R"("game_money":"9"})";
    const std::string cases[] = {
        "",
        R"({"result":"1","game_money":"25)",   // cut off in transit
        R"({"game_money":"25"})",              // no result
        R"({"result":"1"})",                   // a balance reply without the balance
        R"({"result":"1","game_money":"25})",  // the value never ends
        "[1,2,3]",
        "\"just text\"",
        std::string(5000, '[') + std::string(5000, ']'),
        longReply,  // its members lie past the part that is read
        R"({"result":"1778"})",
        R"({"result":"1779","error":"missing member user_code"})",
    };
    for (const std::string& reply : cases) {
        SCOPED_TRACE(reply.substr(0, 60));
        g_Coin = 0;
        http->InitPacket();
        http->SendCheckCoin();
        transport->Reply(reply);
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_EQ(g_PopupCtrl->popupCount, 1);
        EXPECT_EQ(TopPopupKind(), POPUP_RETRY);
        EXPECT_EQ(g_Coin, 0);
        EXPECT_EQ(http->packetCount, 1);
        while (g_PopupCtrl->isPopCtrl()) g_PopupCtrl->Destroy();
    }
}

TEST_F(QueueTest, FailedExchangesAndLateRepliesShowTheNetworkPopup) {
    LogIn();
    g_Korean = false;
    http->SendCheckCoin();
    transport->Unreachable();
    transport->Reply(R"({"result":"1778","is_validate":"false"})", 503);
    transport->Reply(R"({"result":"1","game_money":"7"})");
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_EQ(TopPopupKind(), POPUP_RETRY);
        EXPECT_STREQ(g_PopupCtrl->popups[0].title, "Network");
        PressPopupButton();
    }
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(g_Coin, 7);
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());

    // A reply to an earlier send of the record is not taken for the current one.
    http->SendCheckCoin();
    Frame();
    pf::HttpResponse late;
    late.request.tag = "1l";
    late.succeed = true;
    late.responseCode = 200;
    late.data = R"({"result":"1","game_money":"99"})";
    http->onHttpRequestCompleted(&pf::HttpClient::get(), late);
    EXPECT_EQ(g_Coin, 7);
    EXPECT_EQ(TopPopupKind(), POPUP_RETRY);
}

TEST_F(QueueTest, AFullQueueRefusesAndLongTextsAreCutInsideTheirBuffers) {
    for (int i = 0; i < PACKET_MAX; ++i)
        EXPECT_EQ(http->Insert("CMD004", nullptr, nullptr, 0), i + 1);
    EXPECT_EQ(http->Insert("CMD004", nullptr, nullptr, 0), 0);
    EXPECT_EQ(http->packetCount, PACKET_MAX);

    http->InitPacket();
    const std::string longKey(80, 'k');
    // 3-byte characters: 199 bytes end inside the 67th, which is left out whole.
    std::string longValue;
    for (int i = 0; i < 100; ++i) longValue += "가";
    const char* keys[] = {longKey.c_str(), "b"};
    const char* values[] = {longValue.c_str(), "tail"};
    memset(http->packet, 0x5A, sizeof http->packet);
    ASSERT_EQ(http->Insert("CMD003", keys, values, 2), 1);
    const _PACKETDATA& p = http->packet[0];
    EXPECT_EQ(strlen(p.key[0]), static_cast<size_t>(PACKET_KEY_LEN - 1));
    EXPECT_EQ(std::string(p.value[0]), longValue.substr(0, 66 * 3));
    EXPECT_STREQ(p.value[1], "tail");
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(static_cast<unsigned char>(http->packet[1].cmd[0]), 0x5A) << "the next record";
    EXPECT_EQ(http->Insert("CMD_TOO_LONG", keys, values, 2), 0);
}

TEST_F(QueueTest, AControlMessageGoesToTheScreenInTheQueuesOrderAndNeverToTheServer) {
    http->SendRegistGCM();
    http->SendControlMessage(12);
    transport->Reply(R"({"result":"1"})");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(transport->Sent(), 1u);
    EXPECT_EQ(nettest::BodyMembers(transport->Requests()[0].body),
              nettest::BodyMembers(R"({"reg_id":""})"));
    EXPECT_EQ(screen.Of(MESS_HTTP_CONTROL), (std::vector<Message>{{MESS_HTTP_CONTROL, 12, 0, 0}}));
}

TEST_F(QueueTest, NoRequestGoesOutWithoutAnAddressThatMayBeUsed) {
    struct Case {
        const char* url;
        bool taken;
    };
    const Case cases[] = {
        {"", false},
        {"http://game.example", false},  // plain HTTP off this machine
        {"http://127.0.0.1:8080", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const size_t before = transport->Sent();
        EXPECT_EQ(CHttpCtrl::SetServerUrl(c.url), c.taken || !*c.url);
        http->InitPacket();
        http->SendUpdate();
        if (c.taken) transport->Reply(R"({"result":"1","game_code":"tamble","manage_type":"2"})");
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_EQ(transport->Sent(), before + (c.taken ? 1 : 0));
        EXPECT_EQ(TopPopupKind(), c.taken ? POPUP_NOTICE : POPUP_RETRY);
        while (g_PopupCtrl->isPopCtrl()) g_PopupCtrl->Destroy();
    }
}

TEST_F(QueueTest, ACompletionForADeadClientIsDropped) {
    http->SendUpdate();
    transport->Reply(R"({"result":"1","game_code":"tamble","manage_type":"0"})");
    Frame();
    delete http;
    g_HttpCtrl = http = new CHttpCtrl();
    pf::HttpClient::get().dispatchResponses();
    EXPECT_EQ(http->packetCount, 0);
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());
}

TEST_F(QueueTest, NoLogLineCarriesACredential) {
    const std::string logFile = folder + "client.log";
    pf::SetLogFile(logFile);
    strcpy(g_GoogleId, "g-9");
    strcpy(g_GoogleKey, "sns-secret-1");
    http->SendLogin();
    transport->Reply(R"({"result":"1","user_code":"7","game_money":"0","login_key":"key-secret-2",)"
                     R"("user_data":""})");
    ASSERT_TRUE(RunUntilSettled());
    http->SendAddPoint(3, "stage;1;");
    transport->Reply(R"({"result":"1","game_money":"3"})");
    ASSERT_TRUE(RunUntilSettled());
    pf::SetLogFile("");
    ASSERT_EQ(transport->Sent(), 2u);
    EXPECT_NE(transport->Requests()[1].body.find("key-secret-2"), std::string::npos);

    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    ASSERT_GE(logs.size(), 4u) << "each body and each reply goes to the host's log";
    EXPECT_NE(logs[0].find("\"sns_key\":\"\""), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("\"login_key\":\"\""), std::string::npos) << logs[1];
    for (const std::string secret : {"sns-secret-1", "key-secret-2"}) {
        EXPECT_EQ(log.str().find(secret), std::string::npos) << secret;
        for (const std::string& line : logs)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace
