// The server commands: what each request carries and what the game does with every result.
#include <cstring>

#include "net/net_env.h"
#include "net/scripted_transport.h"

namespace {

using nettest::Message;

constexpr char kLimitToast[] = "보석 획득 제한 3000 일일 보석 획득량을 초과하였습니다.";

// Commands are queued through http, and replies are scripted in the order the requests will go
// out, one for each. A command does not reach the transport until a Frame lets the queue run, so a
// Reply scripted after the Send call is still in time.
class CommandTest : public nettest::NetEnv {
protected:
    void SetUp() override {
        NetEnv::SetUp();
        transport = std::make_shared<nettest::ScriptedTransport>();
        pf::HttpClient::get().setTransport(transport);
        ASSERT_TRUE(CHttpCtrl::SetServerUrl("https://game.example"));
        strcpy(g_GoogleId, "g-9");
        strcpy(g_GoogleKey, "sns-key");
    }
    // The version check answered "play on", then the login.
    void LogIn(const char* loginReply = R"({"result":"1","user_code":"7","game_money":"120",)"
                                        R"("login_key":"k3y","user_data":""})") {
        http->SendUpdate();
        transport->Reply(R"({"result":"1","game_code":"tamble","manage_type":"0","message":"",)"
                         R"("market_url":"m"})");
        transport->Reply(loginReply);
        // The check's reply queues the login, so the queue does not run empty between the two and
        // one call covers both. A refused login gets past this assertion as well, because an open
        // popup also counts as settled.
        ASSERT_TRUE(RunUntilSettled());
    }
    // i counts the requests since SetUp: after one LogIn, 0 is the version check, 1 the login and
    // 2 the next command. at() throws when no such request was sent, which fails the test.
    Json::Value Body(size_t i) { return nettest::BodyMembers(transport->Requests().at(i).body); }
    std::shared_ptr<nettest::ScriptedTransport> transport;
};

// No reply is scripted: the transport records a request before it looks at its script, so the body
// can be read although the exchange fails. Comparing parsed members ignores their order but
// catches a missing or extra one.
TEST_F(CommandTest, TheUpdateCheckCarriesThePackageAndTheVersion) {
    http->SendUpdate();
    Frame();
    pf::HttpClient::get().dispatchResponses();
    EXPECT_EQ(Body(0), nettest::BodyMembers(R"({"cmd":"cmd000","package_name":)"
                                            R"("vorel.games.tamble","version":"1.0.5"})"));
}

TEST_F(CommandTest, TheUpdateCheckActsByManageType) {
    struct Case {
        const char* reply;
        bool korean;
        int loginRecords;  // queued behind the check
        int popupKind;     // -1: none
        const char* title;
    };
    // Of these replies only manage type 0 lets the login follow; type 7 leads to neither a login
    // nor a popup. Result 2 opens the fatal popup without a manage_type. Type 1 runs in both
    // languages because the title follows g_Korean.
    const Case cases[] = {
        {R"({"result":"1","game_code":"tamble","manage_type":"0"})", true, 1, -1, ""},
        {R"({"result":"1","game_code":"tamble","manage_type":"1"})", true, 0, POPUP_UPDATE,
         "업데이트"},
        {R"({"result":"1","game_code":"tamble","manage_type":"1"})", false, 0, POPUP_UPDATE,
         "UPDATE"},
        {R"({"result":"1","game_code":"tamble","manage_type":"2","message":"hi"})", true, 0,
         POPUP_NOTICE, "공지"},
        {R"({"result":"1","game_code":"tamble","manage_type":"3","message":"later"})", false, 0,
         POPUP_FATAL, "WORKING"},
        {R"({"result":"1","game_code":"tamble","manage_type":"7"})", true, 0, -1, ""},
        {R"({"result":"2","message":"closed"})", true, 0, POPUP_FATAL, "점검중"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        g_Korean = c.korean;
        http->InitPacket();
        http->SendUpdate();
        transport->Reply(c.reply);
        Frame();
        Frame();  // the reply is handled
        EXPECT_NE(http->packet[0].state, PACKET_SENT) << "the check was answered";
        int logins = 0;
        for (int i = 0; i < http->packetCount; ++i)
            logins += strcmp(http->packet[i].cmd, "CMD001") == 0;
        EXPECT_EQ(logins, c.loginRecords);
        EXPECT_EQ(TopPopupKind(), c.popupKind);
        EXPECT_EQ(TopPopupTitle(), c.title);
        while (g_PopupCtrl->isPopCtrl()) g_PopupCtrl->Destroy();
    }
    // These two look at the last case alone: its reply has no game_code, and the "tamble" of the
    // earlier cases must not be left behind.
    EXPECT_STREQ(http->gameCode, "");
    EXPECT_STREQ(http->message, "closed");
}

TEST_F(CommandTest, LoginStoresTheAccountAndTheStageOfItsUserData) {
    struct Case {
        const char* userData;  // member of the reply; null: absent
        int playSlot;
    };
    // The slot is set to 5 before each login, so 5 afterwards means that an absent or empty
    // user_data left it alone, while "stage;12;" replaces it with 12.
    const Case cases[] = {{nullptr, 5}, {"", 5}, {"stage;12;", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userData ? c.userData : "(none)");
        g_CurPlaySlot = 5;
        http->InitPacket();
        http->userCode = 0;
        // Left without its closing brace so that user_data can still be appended; the LogIn call
        // below adds the brace.
        std::string reply = R"({"result":"1","user_code":"7","game_money":"120","login_key":"k3y")";
        if (c.userData) reply += std::string(R"(,"user_data":")") + c.userData + "\"";
        LogIn((reply + "}").c_str());
        EXPECT_EQ(g_CurPlaySlot, c.playSlot);
        EXPECT_EQ(http->userCode, 7);
        EXPECT_EQ(g_Coin, 120);
        EXPECT_STREQ(http->loginKey, "k3y");
    }
    EXPECT_EQ(Body(1), nettest::BodyMembers(R"({"cmd":"cmd001","game_code":"tamble",)"
                                            R"("sns_key":"sns-key","account":"g-9"})"));
}

TEST_F(CommandTest, ARefusedLoginEndsTheGameWithItsNumber) {
    LogIn(R"({"result":"2"})");
    EXPECT_EQ(TopPopupKind(), POPUP_FATAL);
    EXPECT_EQ(TopPopupTitle(), "접속");
    EXPECT_EQ(http->userCode, 0);
}

TEST_F(CommandTest, NoCoinCheckBeforeTheLogin) {
    http->SendCheckCoin();
    EXPECT_EQ(http->packetCount, 0);
    LogIn();
    http->SendCheckCoin();
    ASSERT_EQ(http->packetCount, 1);
    EXPECT_STREQ(http->packet[0].cmd, "CMD002");
}

TEST_F(CommandTest, CoinChangesBeforeTheLoginWaitForItsUserCode) {
    // An advertisement's reward while the version check is still on its way.
    http->SendUpdate();
    // The caller raises g_Coin itself; SendAddPoint only reports the change. The two changes held
    // back here go out as one request after the login: 10 + 4 = 14, with the user data of the
    // later call.
    g_Coin += 10;
    http->SendAddPoint(10, "stage;3;");
    g_Coin += 4;
    http->SendAddPoint(4, "stage;4;");
    EXPECT_EQ(http->packetCount, 1) << "nothing queued with user code 0";
    transport->Reply(R"({"result":"1","game_code":"tamble","manage_type":"0"})");
    transport->Reply(R"({"result":"1","user_code":"7","game_money":"100","login_key":"k3y"})");
    transport->Reply(R"({"result":"1","game_money":"114"})");
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_EQ(transport->Sent(), 3u);
    const Json::Value add = Body(2);
    EXPECT_EQ(add["user_code"].asString(), "7");
    EXPECT_EQ(add["login_key"].asString(), "k3y");
    EXPECT_EQ(add["amount"].asString(), "14");
    EXPECT_EQ(add["user_data"].asString(), "stage;4;");
    // The login's balance of 100 replaces the local one, and the held 14 is put back on top: 100 +
    // 14 = 114.
    EXPECT_EQ(g_Coin, 114) << "the server's balance and the change it is about to take";
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());
}

TEST_F(CommandTest, AddPointsResults) {
    struct Case {
        const char* result;
        int screenMessage;  // first parameter of message 8; -1: none
        int popupKind;      // -1: none
        const char* title;
        int recordsLeft;  // the refused record in flight, or the done one and a coin check
    };
    // Results 1 and 3 finish the change and tell the screen. Results 8 and 4 leave its record in
    // the queue behind a popup, and the screen gets no message.
    const Case cases[] = {
        {"1", 0, -1, "", 0},
        {"3", 1, -1, "", 2},
        {"8", -1, POPUP_FATAL, "계정", 1},
        {"4", -1, POPUP_RETRY, "네트웍", 1},
    };
    LogIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Empties the queue but keeps the login, so the one LogIn before the loop serves every
        // case.
        http->InitPacket();
        screen.messages.clear();
        toasts.clear();
        http->SendAddPoint(25, "stage;2;");
        transport->Reply(std::string(R"({"result":")") + c.result + R"(","game_money":"145"})");
        Frame();
        Frame();
        const std::vector<Message> want =
            c.screenMessage < 0 ? std::vector<Message>{}
                                : std::vector<Message>{{MESS_ADD_POINT, c.screenMessage, 0, 0}};
        EXPECT_EQ(screen.Of(MESS_ADD_POINT), want);
        EXPECT_EQ(TopPopupKind(), c.popupKind);
        EXPECT_EQ(TopPopupTitle(), c.title);
        EXPECT_EQ(g_PopupCtrl->popupCount, c.popupKind < 0 ? 0 : 1);
        EXPECT_EQ(toasts, std::string(c.result) == "3" ? std::vector<std::string>{kLimitToast}
                                                       : std::vector<std::string>{});
        EXPECT_EQ(http->packetCount, c.recordsLeft);
        while (g_PopupCtrl->isPopCtrl()) g_PopupCtrl->Destroy();
    }
}

TEST_F(CommandTest, TheDailyLimitToastSpeaksThePlayersLanguage) {
    struct Case {
        bool korean;
        const char* toast;
    } cases[] = {{true, kLimitToast},
                 {false, "Daily limit of 3000 coins reached. You cannot earn more today."}};
    LogIn();
    for (const Case& c : cases) {
        g_Korean = c.korean;
        toasts.clear();
        http->InitPacket();
        http->SendAddPoint(25, "stage;2;");
        transport->Reply(R"({"result":"3","game_money":"145"})");
        Frame();
        Frame();
        EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
    }
}

TEST_F(CommandTest, TheDailyLimitQueuesOneCoinCheckBehindTheCurrentRecord) {
    LogIn();
    g_Coin = 3100;
    http->SendAddPoint(3000, "stage;2;");
    // Once logged in, changes are not merged as they are before the login: this one keeps its own
    // record behind the first.
    http->SendAddPoint(1, "stage;2;");
    transport->Reply(R"({"result":"3","game_money":"120"})");
    Frame();
    Frame();
    ASSERT_EQ(http->packetCount, 3);
    EXPECT_STREQ(http->packet[1].cmd, "CMD003");
    // The check goes to the end, behind the change still waiting, so the balance it fetches
    // already includes that change: 120 + 1 = 121. That figure then replaces the local 3100.
    EXPECT_STREQ(http->packet[2].cmd, "CMD002");
    EXPECT_EQ(toasts.size(), 1u);
    transport->Reply(R"({"result":"1","game_money":"121"})");
    transport->Reply(R"({"result":"1","game_money":"121"})");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(g_Coin, 121);
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(CommandTest, AStaleKeyKeepsTheChangeInFlightBehindTheFatalPopup) {
    g_Korean = false;
    LogIn();
    http->SendAddPoint(5, "stage;1;");
    transport->Reply(R"({"result":"8"})");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(TopPopupKind(), POPUP_FATAL);
    EXPECT_EQ(TopPopupTitle(), "Account");
    EXPECT_EQ(http->packet[0].state, PACKET_SENT);
    // The popup stays up (the title ends the app); nothing else goes out.
    for (int i = 0; i < 5; ++i) Frame();
    // The version check, the login and one change. Frame skips http->Process while a popup is
    // open, so the queue cannot move on.
    EXPECT_EQ(transport->Sent(), 3u);
}

TEST_F(CommandTest, ARefusedCoinCheckDoesNotHoldBackTheQueue) {
    LogIn();
    http->SendCheckCoin();
    http->SendAddPoint(2, "stage;1;");
    // For a change, result 4 opens the retry popup; a coin check that gets it is given up and the
    // next record goes out.
    transport->Reply(R"({"result":"4"})");
    transport->Reply(R"({"result":"1","game_money":"122"})");
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(http->packetCount, 0);
    EXPECT_FALSE(g_PopupCtrl->isPopCtrl());
    // The accepted change's game_money of 122 is not copied to g_Coin either, and this test does
    // not add the 2 itself, so the login's 120 remains.
    EXPECT_EQ(g_Coin, 120) << "the refused check changed nothing";
}

}  // namespace
