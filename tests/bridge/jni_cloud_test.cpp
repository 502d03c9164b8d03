// The bridge's cloud save slots against a scripted host: the records written and read back,
// the dated load question, the result callbacks (done, failed, nothing stored, connection
// lost), the dialogs that start an exchange, and host texts that do not fit.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <vector>

#include "bridge/native_callbacks.h"
#include "bridge_env.h"

namespace {

using bridgetest::Message;
using pf::HostValue;
using Args = std::vector<HostValue>;

// The local time of 5 March 2024, 09:07, on the clock's scale.
int64_t MarchFifthAtSevenPastNine() {
    // Years count from 1900 and months from 0, so 124 is 2024 and 2 is March.
    struct tm t = {};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    // A negative value lets mktime find out whether daylight saving applies, so the hour comes
    // back as 9 in any time zone the test runs in.
    t.tm_isdst = -1;
    // mktime gives seconds and the clock counts milliseconds.
    return static_cast<int64_t>(mktime(&t)) * 1000;
}

// One upload as the host received it. The comparison lets whole lists be checked at once, and the
// stream operator below makes a failed check readable.
struct Slot {
    std::string name, text;
    bool operator==(const Slot& o) const { return name == o.name && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const Slot& s) {
    return out << s.name << " \"" << s.text << '"';
}

// Plays the host's side of the cloud exchange. The provided methods only record what the bridge
// asks for, and the test then delivers the outcome itself through the native callbacks, so it
// decides when and how each operation ends.
class JniCloudTest : public bridgetest::BridgeEnv {
protected:
    void SetUp() override {
        BridgeEnv::SetUp();
        // The records are cleared by hand because several tests call TearDown and SetUp again for
        // each case, on the same fixture object.
        nick = 0;
        saves.clear();
        loads.clear();
        toasts.clear();
        dialogs.clear();
        // The language is read when the bridge asks, not when the method is provided, so it has to
        // be set before Start.
        Provide("PhoneInfoEng", "()[B", [this](const Args&) { return HostValue::Bytes(lang); });
        Provide("googleConnect", "()V", [](const Args&) { return HostValue::Void(); });
        Provide("LoadUserInfo", "()V", [](const Args&) { return HostValue::Void(); });
        Provide("GetUserNickName", "()I", [this](const Args&) { return HostValue::Int(nick); });
        // The 1 returned here only accepts the request. The outcome arrives later through
        // Native_SendSaveResult, and until then the operation stays at the head of the queue.
        Provide("SaveGoogle", "([B[B)I", [this](const Args& a) {
            saves.push_back({a[0].bytes, a[1].bytes});
            return HostValue::Int(1);
        });
        Provide("LoadGoogle", "([B)V", [this](const Args& a) {
            loads.push_back(a[0].bytes);
            return HostValue::Void();
        });
        Provide("ShowToast", "([B)V", [this](const Args& a) {
            toasts.push_back(a[0].bytes);
            return HostValue::Void();
        });
        // Kept as "kind,title,text", so one string comparison covers the whole request.
        Provide("CreateDialog", "(I[B[B)V", [this](const Args& a) {
            dialogs.push_back(std::to_string(a[0].i) + "," + a[1].bytes + "," + a[2].bytes);
            return HostValue::Void();
        });
    }
    void Provide(const char* name, const char* signature, pf::Host::Method method) {
        pf::Host::get().provide(name, signature, std::move(method));
    }
    // Started in English (Korean with `korean`), signed in, on the title's messages.
    void StartSignedIn(bool korean = false) {
        lang = korean ? "ko;" : "en;";
        Start();
        // Set directly, so the tests need not go through a sign-in. The nickname stays 0 unless a
        // test is about signing in again.
        jni->signedIn = true;
    }
    // Stands for the host's answer to LoadGoogle. The length is passed along with the text, so an
    // empty or overlong answer can be given as it is.
    void Load(int result, const std::string& text) {
        Native_SendLoadResult(result, text.data(), static_cast<int>(text.size()));
    }
    // The save file as the next start would read it.
    void ReadBackSave() {
        // Neither value can be the saved one in these tests, so finding the right numbers
        // afterwards proves that they came from the file.
        g_CurPlaySlot = g_Coin = -1;
        g_FileManager->LoadData();
    }

    std::string lang = "en;";
    int nick = 0;
    std::vector<Slot> saves;
    std::vector<std::string> loads, toasts, dialogs;
};

TEST_F(JniCloudTest, UploadSendsTheDateOfMarchFifthFirstThenTheGameData) {
    // The extra 30 seconds put the clock in the middle of the minute. The record stops at minutes,
    // so they must not show.
    pf::UseVirtualClock(MarchFifthAtSevenPastNine() + 30000);
    StartSignedIn();
    g_CurPlaySlot = 37;
    g_Coin = 1234;
    g_GameOption[0] = 0;
    g_ItemHint = 4;

    // Yes to question 2 starts an upload: two saves are queued, the date record in slot 2 and the
    // game data in slot 1.
    Native_DialogMess(2, 1);
    EXPECT_TRUE(jni->cloudBusy);
    ASSERT_EQ(jni->queueCount, 2);
    EXPECT_EQ(jni->queueType[0], CJniCtrl::OP_SAVE_CLOUD);
    EXPECT_EQ(jni->queueArg[0], 2) << "\"uploadInfo\" first";
    EXPECT_EQ(jni->queueType[1], CJniCtrl::OP_SAVE_CLOUD);
    EXPECT_EQ(jni->queueArg[1], 1);

    Frame();
    // The leading 1 marks the record as valid. The date follows without padding, so 09:07 is
    // written as 9;7.
    ASSERT_EQ(saves, (std::vector<Slot>{{"uploadInfo", "1;2024;3;5;9;7;"}}));
    // The second save must wait for the first one's result, however many frames pass.
    Frames(5);
    EXPECT_EQ(saves.size(), 1u) << "one at a time";
    Native_SendSaveResult(1);
    EXPECT_TRUE(toasts.empty()) << "the date alone is not the save";
    Frame();
    ASSERT_EQ(saves.size(), 2u);
    // The fields are the three items, the stage, the coins and two options: 4 hints, 0, 0, stage
    // 37, 1234 coins, then option 0 switched off and option 2 still on.
    EXPECT_EQ(saves[1], (Slot{"data", "4;0;0;37;1234;0;1;"}));
    Native_SendSaveResult(1);
    EXPECT_EQ(toasts, std::vector<std::string>{"Save Success!"});
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_FALSE(jni->cloudBusy);
}

// Stage and coins are set to values that would stand out, yet the record stops after three fields.
// The English one has seven.
TEST_F(JniCloudTest, AKoreanUploadCarriesTheItemsOnly) {
    StartSignedIn(true);
    g_CurPlaySlot = 37;
    g_Coin = 1234;
    g_ItemChange = 2;
    jni->SaveData();
    Frame();
    // A new player's hints go with the items.
    ASSERT_EQ(saves, (std::vector<Slot>{{"data", std::to_string(HINT_START) + ";2;0;"}}));
    Native_SendSaveResult(1);
    EXPECT_EQ(toasts, std::vector<std::string>{"저장했습니다!"});
}

TEST_F(JniCloudTest, TheDateRecordAsksBeforeTheGameDataIsLoaded) {
    StartSignedIn();
    // Lower than the values in the cloud record, so the load visibly replaces them once the player
    // has agreed.
    g_CurPlaySlot = 12;
    g_Coin = 5;
    Native_LoadUploadInfo();
    Frame();
    ASSERT_EQ(loads, std::vector<std::string>{"uploadInfo"});
    Load(1, "1;2024;3;5;9;7;");
    // The date is shown as 2024-3-5 9:7, straight from the record's fields. The dialog's kind, 3,
    // is the number that comes back with the answer.
    EXPECT_EQ(dialogs, std::vector<std::string>{"3,Do you want to load?,2024-3-5 9:7"});
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(jni->queueCount, 0) << "the question ends the exchange";
    EXPECT_EQ(g_Coin, 5) << "nothing loaded before the player agrees";

    // Yes to question 3 queues the load of the game data itself. Until now only the date record
    // has been read.
    Native_DialogMess(3, 1);
    Frame();
    ASSERT_EQ(loads, (std::vector<std::string>{"uploadInfo", "data"}));
    // The fields in order: hints 2, changes 3, added time 4, stage 37, coins 1234, then 0 for
    // option 0 and 1 for option 2.
    Load(1, "2;3;4;37;1234;0;1;");
    EXPECT_EQ(toasts, std::vector<std::string>{"Load Success!"});
    EXPECT_EQ(g_ItemHint, 2);
    EXPECT_EQ(g_ItemChange, 3);
    EXPECT_EQ(g_ItemAddTime, 4);
    EXPECT_EQ(g_CurPlaySlot, 37);
    EXPECT_EQ(g_Coin, 1234);
    EXPECT_EQ(g_GameOption[0], 0);
    EXPECT_EQ(g_GameOption[2], 1);
    EXPECT_EQ(process->messages, (std::vector<Message>{{500, 8, 0, 0}}));
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_FALSE(jni->cloudBusy);
    // Memory is overwritten first, so this checks the file and not the values the load left
    // behind.
    ReadBackSave();
    EXPECT_EQ(g_CurPlaySlot, 37) << "the save file holds what was loaded";
    EXPECT_EQ(g_Coin, 1234);
}

TEST_F(JniCloudTest, ADateRecordThatIsMissingOrNotMarkedValidAsksNothing) {
    struct Case {
        bool korean;
        int result;
        const char* text;
        std::vector<std::string> toasts;
    };
    // Result 2 means nothing is stored and gives a second, longer message. Result 1 with a record
    // that is empty, starts with 0 or has no closing semicolon gives the short one alone.
    const Case cases[] = {
        {false, 2, "", {"NO SAVE FILE", "There are no files stored in the cloud."}},
        {false, 1, "0;2024;3;5;9;7;", {"NO SAVE FILE"}},
        {false, 1, "", {"NO SAVE FILE"}},
        {false, 1, "1", {"NO SAVE FILE"}},  // no field ends: no record
        {true, 2, "", {"저장된 파일이 없습니다", "클라우드에 저장된 파일이 없습니다."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.result) + " \"" + c.text + "\"");
        // Each case starts from a fresh environment, so toasts and queue entries of the case
        // before cannot pass for its own.
        TearDown();
        SetUp();
        StartSignedIn(c.korean);
        jni->LoadUploadInfo();
        Frame();
        Load(c.result, c.text);
        EXPECT_EQ(toasts, c.toasts);
        // No question may appear without a valid date, or the player could agree to load something
        // that is not there.
        EXPECT_TRUE(dialogs.empty());
        EXPECT_EQ(jni->queueCount, 0);
        EXPECT_FALSE(jni->cloudBusy);
    }
}

TEST_F(JniCloudTest, TheDatedQuestionSpeaksKorean) {
    StartSignedIn(true);
    jni->LoadUploadInfo();
    Frame();
    // Two-digit values in every place, next to the single digits of the English test.
    Load(1, "1;2024;12;31;23;59;");
    EXPECT_EQ(dialogs, std::vector<std::string>{"3,불러오시겠습니까?,2024-12-31 23:59"});
}

// The three items are taken over as they come, with a missing field read as 0. Stage and coins
// change only when the record carries them and the language is not Korean, and only then is the
// save file written.
TEST_F(JniCloudTest, GameDataRecordsOfEveryShape) {
    struct Case {
        const char* name;
        bool korean;
        int result;
        std::string text;
        int localStage, localCoins;
        int hint, change, addTime;
        int stage, coins, sound;
        bool saved;  // the save file was written
    };
    // Far beyond any integer type, to show that such fields end at the limits and do not wrap
    // round: INT_MAX or INT_MIN for the items, 300 for the stage and COIN_MAX for the coins.
    const std::string huge(300, '9');
    // The higher stage wins: local 10 against 37 gives 37, and local 100 stays 100. The coins are
    // not compared, so 1234 replaces 50 in both. Out of range, stage 999 becomes 300, coins -5
    // become 0 and sound 7 becomes 1.
    const Case cases[] = {
        {"two fields", false, 1, "5;6;", 10, 50, 5, 6, 0, 10, 50, 1, false},
        {"the loaded stage is higher", false, 1, "0;0;0;37;1234;1;1;", 10, 50, 0, 0, 0, 37, 1234, 1,
         true},
        {"the local stage is higher", false, 1, "0;0;0;37;1234;1;1;", 100, 50, 0, 0, 0, 100, 1234,
         1, true},
        {"out of range", false, 1, "0;0;0;999;-5;7;1;", 10, 50, 0, 0, 0, 300, 0, 1, true},
        {"fields of 300 digits", false, 1,
         huge + ";-" + huge + ";12;" + huge + ";" + huge + ";0;1;", 10, 50, INT_MAX, INT_MIN, 12,
         300, COIN_MAX, 0, true},
        {"korean keeps the server's progress", true, 1, "1;2;3;37;1234;0;1;", 10, 50, 1, 2, 3, 10,
         50, 1, false},
        {"an empty record", false, 1, "", 10, 50, 0, 0, 0, 10, 50, 1, false},
        {"nothing stored", false, 2, "", 10, 50, 9, 9, 9, 10, 50, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartSignedIn(c.korean);
        g_CurPlaySlot = c.localStage;
        g_Coin = c.localCoins;
        // A 9 tells the two empty cases apart: an empty record sets the items to 0, while nothing
        // stored leaves them at 9.
        g_ItemHint = g_ItemChange = g_ItemAddTime = 9;
        // Writes the local state first, so any difference in the file afterwards comes from the
        // load.
        g_FileManager->SaveData();
        const std::string before = pf::FileUtils::get().readText(
            pf::FileUtils::get().writablePath() + CFileManager::SAVE_FILE);
        jni->LoadData();
        Frame();
        Load(c.result, c.text);
        EXPECT_EQ(g_ItemHint, c.hint);
        EXPECT_EQ(g_ItemChange, c.change);
        EXPECT_EQ(g_ItemAddTime, c.addTime);
        EXPECT_EQ(g_CurPlaySlot, c.stage);
        EXPECT_EQ(g_Coin, c.coins);
        EXPECT_EQ(g_GameOption[0], c.sound);
        const std::string after = pf::FileUtils::get().readText(
            pf::FileUtils::get().writablePath() + CFileManager::SAVE_FILE);
        EXPECT_EQ(after != before, c.saved);
        // A delivered record is announced to the game even when it is empty. With nothing stored
        // there is no message.
        EXPECT_EQ(process->messages.size(), c.result == 1 ? 1u : 0u);
        EXPECT_EQ(jni->queueCount, 0);
    }
}

// The date goes out first, and its failure must take the queued game data with it, or the cloud
// would hold new data under an old date.
TEST_F(JniCloudTest, AFailedSaveDropsTheWholeQueue) {
    StartSignedIn();
    Native_DialogMess(2, 1);
    Frame();
    Native_SendSaveResult(0);
    EXPECT_EQ(toasts, std::vector<std::string>{"Save Fail! try again!"});
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_FALSE(jni->cloudBusy);
    // Gives a leftover entry time to go out before the count is checked.
    Frames(20);
    EXPECT_EQ(saves.size(), 1u) << "the game data is not sent after the date failed";
    EXPECT_TRUE(process->messages.empty());
}

TEST_F(JniCloudTest, AFailedLoadDropsTheQueueWithItsToast) {
    struct Case {
        bool korean;
        const char* toast;
    } cases[] = {{false, "Load Fail! Try Again!"},
                 {true, "불러오지 못했습니다! 다시 시도해 주세요!"}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        StartSignedIn(c.korean);
        g_Coin = 70;
        // Queues two operations, the load and a save to follow it, so there is something behind
        // the failure to be dropped.
        jni->DownLoadUploadFile();
        Frame();
        // The failed result comes with a complete record on purpose. Its 1234 coins must not
        // replace the local 70.
        Load(0, "0;0;0;37;1234;1;1;");
        EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
        EXPECT_EQ(jni->queueCount, 0);
        EXPECT_EQ(g_Coin, 70);
        Frames(20);
        EXPECT_TRUE(saves.empty()) << "the save after the load is dropped with it";
    }
}

// Unlike a failure, a lost connection keeps the queue. The entry moves to the reconnecting state,
// waits for the nickname to show a sign-in, goes back to waiting and is then sent once more.
TEST_F(JniCloudTest, ALostConnectionWaitsForANewSignInAndRunsTheOperationAgain) {
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "load");
        TearDown();
        SetUp();
        StartSignedIn();
        if (saving) {
            Native_DialogMess(2, 1);
        } else {
            Native_DialogMess(3, 1);
        }
        Frame();
        // Empties the list of calls made so far, so the next check sees only what the lost
        // connection caused.
        NewCalls();
        if (saving) {
            Native_SendSaveResult(3);
        } else {
            Load(3, "");
        }
        EXPECT_EQ(NewCalls(), std::vector<std::string>{"googleConnect ()V"});
        EXPECT_EQ(jni->queueState[0], CJniCtrl::OP_RECONNECTING);
        EXPECT_TRUE(jni->cloudBusy) << "the screen stays dimmed while it waits";
        Frames(300);
        EXPECT_EQ(saves.size() + loads.size(), 1u) << "nothing goes out before the sign-in";
        nick = 1;  // signed in again
        Frame();
        // One frame that sees the nickname is enough. The retry must not depend on it staying set.
        nick = 0;
        EXPECT_EQ(jni->queueState[0], CJniCtrl::OP_WAITING);
        const char* call = saving ? "SaveGoogle ([B[B)I" : "LoadGoogle ([B)V";
        const int before = Calls(call);
        // The retry need not go out in the very next frame. The loop stops at the first new call,
        // and its limit keeps a missing retry from hanging the test.
        for (int i = 0; i < 300 && Calls(call) == before; ++i) Frame();
        EXPECT_EQ(Calls(call), before + 1);
        if (saving) {
            EXPECT_EQ(saves.back().name, "uploadInfo") << "the same operation again";
        } else {
            EXPECT_EQ(loads.back(), "data");
        }
        EXPECT_TRUE(toasts.empty());
    }
}

// A result is accepted only if the operation at the head of the queue has been handed to the host
// and is of the matching kind. Each stray answer here breaks one of these conditions.
TEST_F(JniCloudTest, ResultsWithNoOperationWaitingForThemAreIgnored) {
    StartSignedIn();
    Native_SendSaveResult(0);
    Load(1, "1;2024;3;5;9;7;");
    jni->SaveData();
    Native_SendSaveResult(1);  // not handed to the host yet
    Frame();
    // Read as game data, this would set the hints to 1, which is why the hints are checked below.
    Load(1, "1;2;3;");  // a load answer to a save
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(g_ItemHint, HINT_START);
    EXPECT_EQ(jni->queueCount, 1);
    // The save is still waiting after all the stray answers, and its proper result completes it as
    // usual.
    Native_SendSaveResult(1);
    EXPECT_EQ(toasts, std::vector<std::string>{"Save Success!"});
}

TEST_F(JniCloudTest, AHostWithoutTheCloudMethodsFailsAtOnceInsteadOfWaitingForEver) {
    StartSignedIn();
    // Methods are found by name and signature together, so both are needed to remove one.
    pf::Host::get().remove("SaveGoogle", "([B[B)I");
    pf::Host::get().remove("LoadGoogle", "([B)V");
    Native_DialogMess(2, 1);
    Frame();
    // The load can start only because the failed save has already emptied the queue and cleared
    // the busy flag.
    Native_LoadUploadInfo();
    Frame();
    EXPECT_EQ(toasts, (std::vector<std::string>{"Save Fail! try again!", "Load Fail! Try Again!"}));
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_FALSE(jni->cloudBusy);
}

// Shows what each entry point puts in the queue, in order. Kind 2 is a save and 3 a load, and the
// second number is the slot passed along as the argument.
TEST_F(JniCloudTest, QueueEntries) {
    struct Case {
        void (CJniCtrl::*entry)();
        std::vector<std::pair<int, int>> queued;  // kind, slot
        bool busy;
    };
    const Case cases[] = {
        {&CJniCtrl::SaveData, {{2, 1}}, true},
        {&CJniCtrl::LoadData, {{3, 1}}, true},
        {&CJniCtrl::SaveUploadInfo, {{2, 2}}, true},
        {&CJniCtrl::LoadUploadInfo, {{3, 2}}, true},
        {&CJniCtrl::DownLoadUploadFile, {{3, 1}, {2, 3}}, true},
        {&CJniCtrl::WriteLocal, {{2, 1}, {2, 4}}, false},
    };
    StartSignedIn();
    CJniCtrl& bridge = *jni;
    for (const Case& c : cases) {
        // Resets the queue and the busy flag. Without it each case would add to the entries of the
        // one before.
        bridge.InitGooglePlayGameService();
        (bridge.*c.entry)();
        std::vector<std::pair<int, int>> queued;
        for (int i = 0; i < bridge.queueCount; ++i)
            queued.push_back({bridge.queueType[i], bridge.queueArg[i]});
        EXPECT_EQ(queued, c.queued);
        // WriteLocal is the one entry that queues work without setting the busy flag.
        EXPECT_EQ(bridge.cloudBusy, c.busy);
    }
}

TEST_F(JniCloudTest, WriteLocalRemovesTheDownloadedCopyAndClearsTheSlotsDate) {
    StartSignedIn();
    const std::string copy = pf::FileUtils::get().writablePath() + "data";
    // An empty file will do, since only its existence matters.
    FILE* f = fopen(copy.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    jni->WriteLocal();
    // Checked before any frame has run: the copy is removed by the call itself and not by the
    // queued saves.
    EXPECT_FALSE(pf::FileUtils::get().isFileExist(copy));
    Frame();
    Native_SendSaveResult(1);
    Frame();
    // Slot 4 writes an empty text over the date record. Read back later, an empty record counts as
    // no save file, so the load question is not asked.
    EXPECT_EQ(saves, (std::vector<Slot>{{"data", std::to_string(HINT_START) + ";0;0;0;0;1;1;"},
                                        {"uploadInfo", ""}}));
}

TEST_F(JniCloudTest, OnlyAYesToTheUploadOrLoadQuestionStartsAnything) {
    StartSignedIn();
    // No to either question, yes to kinds that are not cloud questions, and an answer to question
    // 3 that is neither yes nor no.
    for (const auto& [kind, answer] :
         std::vector<std::pair<int, int>>{{2, 0}, {3, 0}, {1, 1}, {4, 1}, {3, 2}, {-1, 1}})
        Native_DialogMess(kind, answer);
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_FALSE(jni->cloudBusy);
    // The accepted pair at the end shows that the earlier answers were refused for their values
    // and not because the bridge could not start anything.
    jni->Recv_DialogMess(3, 1);
    EXPECT_EQ(jni->queueCount, 1);
}

TEST_F(JniCloudTest, LoadFromCloudDuringAnExchangeIsNotStartedTwice) {
    StartSignedIn();
    Native_LoadUploadInfo();
    // Arrives while the first request still keeps the bridge busy, so it is dropped and not queued
    // behind it.
    Native_LoadUploadInfo();
    EXPECT_EQ(jni->queueCount, 1);
}

TEST_F(JniCloudTest, RecordsAreBuiltAndReadFieldByField) {
    StartSignedIn();
    jni->InitBuff();
    jni->SaveInt(-5);
    jni->SaveShort(7);
    jni->SaveLongLong(1LL << 40);
    jni->SaveChar("ab");
    jni->SaveChar(nullptr);
    // Every field ends in a semicolon, and a null text becomes an empty field. The lengths are 3 +
    // 2 + 14 + 3 + 1 = 23.
    EXPECT_STREQ(jni->cloudData, "-5;7;1099511627776;ab;;");
    EXPECT_EQ(jni->cloudLen, 23);

    _LISTDATA list = {0, nullptr};
    g_Util->ParseListData(&list, jni->cloudData, jni->cloudLen);
    // The loaders read the field under the cursor and move it on by one, so the calls below depend
    // on their order.
    jni->loadCursor = 0;
    EXPECT_EQ(jni->LoadInt(&list), -5);
    EXPECT_EQ(jni->LoadInt(&list), 7);
    EXPECT_EQ(jni->LoadInt(&list), INT_MAX) << "beyond an int it saturates";
    // Back to the third field, which is 1099511627776, to read it whole this time.
    jni->loadCursor = 2;
    EXPECT_EQ(jni->LoadLongLong(&list), 1LL << 40);
    EXPECT_EQ(jni->LoadInt(&list), 0) << "not a number";
    jni->loadCursor = 5;
    EXPECT_EQ(jni->LoadInt(&list), 0) << "past the last field";
    // The cursor moves on even when there was no field to read, so a short record gives zeros for
    // all its missing fields.
    EXPECT_EQ(jni->loadCursor, 6);
    // Releases what ParseListData set up for the list. The fields cannot be read after this.
    g_Util->ParseListFree(&list);
}

TEST_F(JniCloudTest, ARecordNeverGrowsPastItsBufferNorIsCutInsideAField) {
    StartSignedIn();
    jni->InitBuff();
    jni->SaveChar(std::string(30000, 'x').c_str());
    EXPECT_EQ(jni->cloudLen, 0) << "a field that cannot fit is refused whole";
    // Chosen to leave little room: with its semicolon the field takes CLOUD_LEN - 3 bytes. Of the
    // 3 left, "1;" uses 2 and the closing zero the last one.
    const std::string field(CJniCtrl::CLOUD_LEN - 4, 'y');
    jni->SaveChar(field.c_str());
    jni->SaveInt(12345);  // would need 6 more bytes than the 3 left
    jni->SaveInt(1);
    EXPECT_EQ(jni->cloudLen, CJniCtrl::CLOUD_LEN - 1);
    EXPECT_EQ(jni->cloudData[CJniCtrl::CLOUD_LEN - 1], 0);
    // The refused 12345 leaves no trace, not even a semicolon, and the smaller field after it is
    // still accepted.
    EXPECT_EQ(std::string(jni->cloudData + field.size()), ";1;");
}

TEST_F(JniCloudTest, ALoadedTextLongerThanTheBufferIsRefusedWhole) {
    struct Case {
        size_t length;
        bool loaded;
    };
    // The longest text that fits is one byte shorter than the buffer, which leaves room for the
    // closing zero. A text of exactly CLOUD_LEN is already too long.
    const Case cases[] = {{CJniCtrl::CLOUD_LEN - 1, true},
                          {CJniCtrl::CLOUD_LEN, false},
                          {CJniCtrl::CLOUD_LEN * 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TearDown();
        SetUp();
        StartSignedIn();
        jni->LoadData();
        Frame();
        std::string text = "7;4;5;";
        // Pads the text to the exact length: 6 characters are there already, and the last one is
        // the closing semicolon.
        text += std::string(c.length - text.size() - 1, 'z') + ";";
        Load(1, text);
        // The first field lies well within the buffer even in the overlong texts. The hints
        // staying at their starting value shows that nothing was read from a text cut short.
        EXPECT_EQ(g_ItemHint, c.loaded ? 7 : HINT_START);
        EXPECT_EQ(toasts,
                  std::vector<std::string>{c.loaded ? "Load Success!" : "Load Fail! Try Again!"});
        EXPECT_EQ(jni->queueCount, 0);
    }
}

}  // namespace
