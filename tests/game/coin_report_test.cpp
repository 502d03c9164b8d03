// What the game screen reports to the game server in Korean mode: each coin spent in play
// reaches the server once, whatever the order of purchases, clears, continues and game overs,
// so that the server's balance stays the player's.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "game_env.h"
#include "net/http_ctrl.h"
#include "platform/http_client.h"
#include "save/file_manager.h"
#include "ui/popup_ctrl.h"

namespace {

// The server's side of the coin changes: it applies every "cmd003" amount to its balance.
class SummingServer : public pf::HttpTransport {
public:
    explicit SummingServer(int balance) : balance_(balance) {}
    pf::HttpResponse perform(const pf::HttpRequest& request) override {
        // The balance and the list change under one lock, so a reader never sees an amount in one
        // but not yet in the other.
        std::lock_guard<std::mutex> lock(mutex_);
        Json::Value body;
        Json::Reader reader;
        pf::HttpResponse response;
        response.succeed = true;
        response.responseCode = 200;
        if (reader.parse(request.body, body, false) && body["cmd"].asString() == "cmd003") {
            // Amounts are signed: spending is negative, a reward positive, and one report may hold
            // both, as 5 - 100 = -95.
            const int amount = std::stoi(body["amount"].asString());
            balance_ += amount;
            amounts_.push_back(amount);
        }
        // Other commands get the same success answer but leave the balance alone.
        response.data = R"({"result":"1"})";
        return response;
    }
    int Balance() {
        std::lock_guard<std::mutex> lock(mutex_);
        return balance_;
    }
    std::vector<int> Amounts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return amounts_;
    }

private:
    std::mutex mutex_;
    int balance_;
    std::vector<int> amounts_;
};

// Runs the game against SummingServer, which starts with the player's balance. After Deliver()
// both balances must agree, and the list of amounts shows how the spending was split into reports.
class CoinReportTest : public testenv::GameEnv {
protected:
    void SetUp() override {
        GameEnv::SetUp();
        g_Korean = true;
        g_Coin = 1000;
        // Needs g_Coin set first, since the server copies its opening balance from it.
        server = std::make_shared<SummingServer>(g_Coin);
        pf::HttpClient::get().setSynchronous(true);
        pf::HttpClient::get().setTransport(server);
        ASSERT_TRUE(CHttpCtrl::SetServerUrl("https://game.example"));
        g_JniCtrl = new CJniCtrl();
        g_PopupCtrl = new CPopupCtrl();
        g_HttpCtrl = new CHttpCtrl();
        g_HttpCtrl->userCode = 7;  // logged in
        snprintf(g_HttpCtrl->loginKey, sizeof g_HttpCtrl->loginKey, "%s", "k3y");
        g_Proc = game.get();
    }
    void TearDown() override {
        // The HTTP client, its transport and the server address outlive the fixture, so they are
        // reset here or the next test would inherit them. The client stops before the controllers
        // are deleted.
        pf::HttpClient::get().shutdown();
        pf::HttpClient::get().setTransport(nullptr);
        pf::HttpClient::get().setSynchronous(false);
        delete g_HttpCtrl;
        delete g_PopupCtrl;
        delete g_JniCtrl;
        CHttpCtrl::SetServerUrl("");
        GameEnv::TearDown();
    }
    // Frames of the server client until every report is answered.
    void Deliver() {
        for (int i = 0; i < 60 && g_HttpCtrl->packetCount > 0; ++i) {
            pf::HttpClient::get().dispatchResponses();
            // The server client stands still while a popup is open, so a popup that stays makes
            // the checks below fail once the 60 frames are over.
            if (!g_PopupCtrl->isPopCtrl()) g_HttpCtrl->Process();
        }
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(g_HttpCtrl->packetCount, 0);
        ASSERT_FALSE(g_PopupCtrl->isPopCtrl());
    }
    // A fresh game of `stage` on a board of one block.
    void NewStage(int stage) {
        // This destroys the previous game, so g_Proc, a plain pointer, must be set again at once.
        // The coins and the server carry over, and the sums build up from stage to stage.
        game = std::make_unique<CGame>();
        g_Proc = game.get();
        StageMap map;
        map.startBalls = 3;
        map.resize(2);
        map.at(0, 5) = {1, 0, 50};
        Start(map);
        g_SelectStage = stage;
    }
    // Sends the fired event of a control straight to the game, without touch coordinates.
    void Press(int id) { game->SendMess(MESS_CONTROL, id, MESS_EVENT_FIRED, 0); }

    std::shared_ptr<SummingServer> server;
};

TEST_F(CoinReportTest, EveryCoinSpentReachesTheServerOnce) {
    NewStage(5);
    Press(CGame::ID_LIGHTNING);
    // The clear reports the 100 coins for the lightning together with its reward of 5, as a single
    // -95.
    game->SetGameClear();
    Deliver();
    EXPECT_EQ(server->Balance(), g_Coin) << "lightning, then stage 5 cleared";

    NewStage(6);
    game->SetGameClear();
    Deliver();
    EXPECT_EQ(server->Balance(), g_Coin) << "the next clear carries no old spending";

    NewStage(7);
    game->SetGameOver();
    // The continue costs 200 and is reported by itself, without waiting for a clear or a game
    // over.
    Press(CGame::ID_CONTINUE_COINS);
    Deliver();
    EXPECT_EQ(server->Balance(), g_Coin) << "the continue";
    Press(CGame::ID_POWER_BALL);
    game->SetGameOver();
    Deliver();
    EXPECT_EQ(server->Balance(), g_Coin) << "the power ball, reported with the game over";
    game->SetGameOver();
    Deliver();

    // The balance runs 1000, 900, 905, 911, 711, 611.
    EXPECT_EQ(g_Coin, 1000 - 100 + 5 + 6 - 200 - 100);
    EXPECT_EQ(server->Amounts(), (std::vector<int>{5 - 100, 6, -200, -100}))
        << "a game over with nothing spent reports nothing";
    // Spending left here after its report would be charged again with the next one.
    EXPECT_EQ(g_UseCoin, 0);
}

TEST_F(CoinReportTest, AnUndoIsChargedOnTheServerOnceAndItsRefusalChargesNothing) {
    NewStage(3);
    Shoot(320, 300);
    RunTurn();
    // The undo is offered only after a volley has been played, so a refused offer here would make
    // the rest meaningless.
    ASSERT_TRUE(game->UndoOffered());
    Press(CGame::ID_UNDO);
    Deliver();
    Press(CGame::ID_UNDO);  // the stage's undo is spent
    game->SetGameOver();
    Deliver();
    EXPECT_EQ(g_Coin, 1000 - CGame::UNDO_PRICE);
    // A single entry shows that neither the refused second press nor the game over charged the
    // price again.
    EXPECT_EQ(server->Amounts(), (std::vector<int>{-CGame::UNDO_PRICE}));
    EXPECT_EQ(server->Balance(), g_Coin);
}

TEST_F(CoinReportTest, WithoutKoreanModeTheGameSavesInsteadOfReporting) {
    g_Korean = false;
    g_FileManager = new CFileManager();
    NewStage(5);
    Press(CGame::ID_LIGHTNING);
    game->SetGameClear();
    Deliver();
    EXPECT_TRUE(server->Amounts().empty());
    // Both values are wiped before loading, so what the checks find can only come from the saved
    // file.
    g_Coin = 0;
    g_CurPlaySlot = 0;
    g_FileManager->LoadData();
    delete g_FileManager;
    g_FileManager = nullptr;
    EXPECT_EQ(g_Coin, 1000 - 100 + 5) << "the clear saved the balance";
    EXPECT_EQ(g_CurPlaySlot, 5);
}

}  // namespace
