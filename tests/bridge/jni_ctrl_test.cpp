// The bridge against a scripted host: start-up reads, the game-service queue with its sign-in,
// waits and failures, the advertisement codes and cadence, rewarded videos, bounded texts and
// the native callbacks.
#include "bridge/jni_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/native_callbacks.h"
#include "bridge_env.h"
#include "platform/director.h"
#include "platform/file_utils.h"

namespace {

using bridgetest::Message;
using pf::HostValue;
using Args = std::vector<HostValue>;

// Each test scripts the host through this fixture: it sets lang and ready or adds methods, calls
// Start() itself, then reads what the host was asked. The host methods capture the fixture and
// read its fields when they are called, so changing ready between two frames changes the next
// answer.
class JniCtrlTest : public bridgetest::BridgeEnv {
protected:
    // The base class prepares the environment first. The fields are reset here as well as in their
    // declarations because one test runs TearDown and SetUp again on the same object, and polls or
    // arguments left from the previous round would spoil its counts.
    void SetUp() override {
        BridgeEnv::SetUp();
        lang = "ko;";
        ready = 0;
        pollFrames.clear();
        args_.clear();
        // Start() is left to the tests, so a test can still add, replace or remove a method before
        // the bridge makes its start-up reads.
        Provide("PhoneInfoEng", "()[B", [this](const Args&) { return HostValue::Bytes(lang); });
        for (const char* name : {"googleConnect", "LoadUserInfo", "SendShowAchievement",
                                 "SendShowLeaderBoard", "CreateRoom"})
            Provide(name, "()V", [](const Args&) { return HostValue::Void(); });
        // The frame number of each poll is kept, so that tests can check both how many polls there
        // were and which frames they fell on.
        Provide("ReadyGoogle", "()I", [this](const Args&) {
            pollFrames.push_back(g_ProcTimer);
            return HostValue::Int(ready);
        });
        Record("ShowToast", "([B)V");
        Record("SetAdMob", "(I)V");
        Record("SendUpdateLeaderBoard", "(JJJJ)V");
        Record("SendUpdateAchieve", "(II)V");
        Record("SendGetRank", "(I)V");
    }
    void Provide(const char* name, const char* signature, pf::Host::Method method) {
        pf::Host::get().provide(name, signature, std::move(method));
    }
    // Keeps the arguments of every call, as text.
    void Record(const char* name, const char* signature) {
        // The key is the name, a space and the signature, for example "SetAdMob (I)V", the same
        // form that Calls() takes.
        const std::string key = std::string(name) + " " + signature;
        Provide(name, signature, [this, key](const Args& args) {
            std::string line;
            // Byte arguments are kept as they are and the others as decimal numbers, joined by
            // commas: UpdateAchieve(3, 5) is kept as "3,5".
            for (const HostValue& v : args)
                line += (line.empty() ? "" : ",") +
                        (v.type == HostValue::kBytes ? v.bytes : std::to_string(v.i));
            args_[key].push_back(line);
            return HostValue::Void();
        });
    }
    // A key that was not recorded gives an empty list, not an error, so the text must match the
    // name and signature given to Record exactly.
    std::vector<std::string>& ArgsOf(const std::string& call) { return args_[call]; }
    std::vector<std::string> Toasts() { return ArgsOf("ShowToast ([B)V"); }

    std::string lang = "ko;";
    int ready = 0;
    std::vector<int> pollFrames;
    std::map<std::string, std::vector<std::string>> args_;
};

// The reply counts up to its first semicolon, which must be there: "ko;x;" is Korean while "ko" is
// not. Case matters as well, since "Ko;" is accepted and "KO;" is not.
TEST_F(JniCtrlTest, LanguageCodesSelectKoreanOnlyInTheirExactSpellings) {
    struct Case {
        const char* reply;
        bool korean;
    };
    const Case cases[] = {
        {"KR;", true},   {"kr;", true},   {"Ko;", true},   {"ko;", true}, {"Kr;", true},
        {"KO;", false},  {"kR;", false},  {"en;", false},  {"", false},   {"ko", false},
        {"ko;x;", true}, {"kor;", false}, {" ko;", false},
    };
    Start();
    for (const Case& c : cases) {
        lang = c.reply;
        // The flag starts at the opposite of the expected value, so a call that left it untouched
        // would fail.
        g_Korean = !c.korean;
        jni->GetPhoneInfo2();
        EXPECT_EQ(g_Korean, c.korean) << '"' << c.reply << '"';
    }
    // With the method gone there is no reply to judge, which differs from an empty reply: the
    // empty one sets the flag to false, this one leaves either value alone.
    pf::Host::get().remove("PhoneInfoEng", "()[B");
    for (bool before : {true, false}) {
        g_Korean = before;
        jni->GetPhoneInfo2();
        EXPECT_EQ(g_Korean, before) << "a host without the method keeps the language";
    }
}

TEST_F(JniCtrlTest, ScreenSizeAndPlayerIdentityAtStart) {
    // Both replies must be in place before Start(), because the bridge reads the screen size and
    // the player's identity while it starts.
    Provide("PhoneSize", "()[B", [](const Args&) { return HostValue::Bytes("1080;2340;"); });
    Provide("PhoneInfo", "()[B",
            [](const Args&) { return HostValue::Bytes(std::string(150, 'i') + ";k-2;"); });
    Start();
    EXPECT_EQ(EMUL_WIDTH, 1080);
    EXPECT_EQ(EMUL_HEIGHT, 2340);
    EXPECT_EQ(g_Grp->screenOffsetY, -124);
    // Start() has already filled the key, so it is spoiled first to show that GetPhoneInfo writes
    // it anew.
    strcpy(g_GoogleKey, "stale");
    jni->GetPhoneInfo();
    // The id has 150 characters and is cut to 99. The key after it still arrives whole, so the cut
    // does not move the place where the next field begins.
    EXPECT_EQ(std::string(g_GoogleId), std::string(99, 'i'));
    EXPECT_STREQ(g_GoogleKey, "k-2");
}

TEST_F(JniCtrlTest, AnOperationQueuedSignedOutWaitsForSignInIdentityAnd200Frames) {
    Start();
    // Signed out, the request does two things at once: it stays in the queue and asks the host to
    // connect, which puts connectState at 1 until a poll of ReadyGoogle succeeds.
    jni->ShowAchieve();
    EXPECT_EQ(Calls("googleConnect ()V"), 1);
    EXPECT_EQ(jni->connectState, 1);
    EXPECT_EQ(jni->queueCount, 1);

    Frames(200);
    ASSERT_FALSE(pollFrames.empty());
    // ReadyGoogle is asked on frames whose number is a multiple of FIXFRAME, not on every frame.
    for (int f : pollFrames) EXPECT_EQ(f % FIXFRAME, 0) << "polled on frame " << f;

    ready = 1;
    // Any FIXFRAME frames in a row contain one poll, so that bound is enough. The loop stops on
    // the very frame the state changes, which is why signInWait can be checked at 1 below.
    for (int i = 0; i < FIXFRAME && jni->connectState != 2; ++i) Frame();
    EXPECT_EQ(jni->connectState, 2);
    EXPECT_EQ(jni->signInWait, 1);
    Frames(300);  // signed in, but the identity has not come
    EXPECT_EQ(Calls("SendShowAchievement ()V"), 0);
    EXPECT_EQ(jni->connectState, 2);

    // The identity ends the connecting state, fills the id and the nickname, and makes the bridge
    // ask for the user's data once.
    Native_SendGooglInfo("g-77", 4, "Mira", 4);
    EXPECT_EQ(jni->connectState, 0);
    EXPECT_STREQ(g_GoogleId, "g-77");
    EXPECT_STREQ(g_GoogleNick, "Mira");
    EXPECT_EQ(Calls("LoadUserInfo ()V"), 1);

    // The 300 frames spent without an identity do not shorten the wait: it takes 200 frames from
    // here, and the operation goes out on the next one.
    EXPECT_EQ(FramesUntilCalled("SendShowAchievement ()V", 400), 201);
    EXPECT_TRUE(jni->signedIn);
    EXPECT_EQ(jni->queueCount, 0);
    // The single connect request from the start served the whole sign-in, and success sends no
    // message to the screen.
    EXPECT_EQ(Calls("googleConnect ()V"), 1);
    EXPECT_TRUE(process->messages.empty());
}

TEST_F(JniCtrlTest, SignedInOperationsGoOutOnePerFrameInOrder) {
    Start();
    // Setting the flag by hand skips the sign-in, so operations leave the queue on the next frame
    // without the 200-frame wait.
    jni->signedIn = true;
    jni->UpdateLeaderBoard();
    EXPECT_EQ(jni->connectState, 0);
    Frame();
    EXPECT_EQ(ArgsOf("SendUpdateLeaderBoard (JJJJ)V"), std::vector<std::string>{"0,0,0,0"});
    EXPECT_EQ(jni->queueCount, 0);

    jni->ShowLeaderBoard();
    jni->UpdateAchieve(3, 5);
    jni->GetUserRank(1);
    jni->StartMultyPlay();
    // The calls made so far are taken out here, so that the loop below sees just those of its own
    // four frames.
    NewCalls();
    std::vector<std::string> handed;
    for (int i = 0; i < 4; ++i) {
        Frame();
        // The name filter keeps the queue's operations and leaves out whatever else the bridge
        // asks of the host during these frames.
        for (const std::string& call : NewCalls())
            if (call.rfind("Send", 0) == 0 || call.rfind("Create", 0) == 0) handed.push_back(call);
    }
    const std::vector<std::string> expected = {"SendShowLeaderBoard ()V", "SendUpdateAchieve (II)V",
                                               "SendGetRank (I)V", "CreateRoom ()V"};
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(ArgsOf("SendUpdateAchieve (II)V"), std::vector<std::string>{"3,5"});
    EXPECT_EQ(ArgsOf("SendGetRank (I)V"), std::vector<std::string>{"1"});
    // Sending the CreateRoom operation also marks the player as being in a room.
    EXPECT_EQ(jni->inRoom, 1);
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_EQ(Calls("googleConnect ()V"), 0);
}

TEST_F(JniCtrlTest, RefusalAndUnansweredPollsDropTheQueue) {
    struct Case {
        int answer;
        size_t pollsUntilDropped;
    };
    // Answer 3 is a refusal and drops the queue at the first poll. Answers 0 and 2 both count as
    // unanswered, and the queue is given up at the twentieth such poll.
    const Case cases[] = {{3, 1}, {0, 20}, {2, 20}};
    for (const Case& c : cases) {
        // Each case needs a new bridge and an empty poll list, so the environment is taken down
        // and set up by hand. The framework's own TearDown then closes the last round.
        TearDown();
        SetUp();
        Start();
        ready = c.answer;
        jni->ShowAchieve();
        // Two operations are queued to show that a failure drops them together, with one toast and
        // one message to the screen, not one for each.
        jni->UpdateLeaderBoard();
        while (pollFrames.size() < c.pollsUntilDropped && jni->queueCount > 0) Frame();
        // The loop above stops at the expected poll or as soon as the queue empties. A drop that
        // came too early shows here as a lower count, and one that came too late shows as a queue
        // that is not empty.
        EXPECT_EQ(pollFrames.size(), c.pollsUntilDropped) << "answer " << c.answer;
        EXPECT_EQ(jni->queueCount, 0);
        EXPECT_EQ(jni->connectState, 0);
        EXPECT_EQ(jni->readyRetry, 0);
        EXPECT_EQ(Toasts(), std::vector<std::string>{"Please Check Your Network"});
        EXPECT_EQ(process->messages, (std::vector<Message>{{500, 6, 0, 0}}));
        Frames(200);
        EXPECT_EQ(pollFrames.size(), c.pollsUntilDropped) << "nothing polls an empty queue";
    }
}

// The other side of the limit of twenty: after nineteen polls the operation is still queued, and a
// success on the last permitted poll saves it.
TEST_F(JniCtrlTest, NineteenUnansweredPollsStillWait) {
    Start();
    jni->ShowAchieve();
    while (pollFrames.size() < 19) Frame();
    EXPECT_EQ(jni->queueCount, 1);
    EXPECT_EQ(jni->readyRetry, 19);
    ready = 1;  // the twentieth poll succeeds
    while (pollFrames.size() < 20) Frame();
    EXPECT_EQ(jni->queueCount, 1);
    EXPECT_EQ(jni->connectState, 2);
    // Success clears the retry count, so a later sign-in starts again with its full twenty polls.
    EXPECT_EQ(jni->readyRetry, 0);
}

TEST_F(JniCtrlTest, AConnectErrorFromTheHostDropsTheQueue) {
    Start();
    jni->ShowAchieve();
    // Fifty frames leave the operation waiting for sign-in. The host's error then has the same
    // effect as running out of polls, within the callback itself and without another frame.
    Frames(50);
    Native_SendConnectError();
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_EQ(jni->connectState, 0);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Please Check Your Network"});
    EXPECT_EQ(process->messages, (std::vector<Message>{{500, 6, 0, 0}}));
}

TEST_F(JniCtrlTest, WithoutReadyGoogleTheQueueKeepsWaiting) {
    // A missing method is not the same as an unanswered poll: it does not lead to the drop, so the
    // operation stays queued in state 1 and no notice is shown.
    pf::Host::get().remove("ReadyGoogle", "()I");
    Start();
    jni->ShowAchieve();
    Frames(2000);
    EXPECT_EQ(jni->queueCount, 1);
    EXPECT_EQ(jni->connectState, 1);
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(JniCtrlTest, AFullQueueRefusesTheNextOperation) {
    Start();
    jni->signedIn = true;
    // No frame runs in this test, so nothing leaves the queue while it is filled. Insert returns 1
    // when it takes an operation and 0 when there is no room.
    for (int i = 0; i < CJniCtrl::QUEUE_MAX; ++i) EXPECT_EQ(jni->Insert(4, i, i), 1);
    EXPECT_EQ(jni->Insert(4, 99, 99), 0);
    EXPECT_EQ(jni->queueCount, CJniCtrl::QUEUE_MAX);
    // The last slot still holds the argument of the last accepted operation, so the refused 99 was
    // not written over it.
    EXPECT_EQ(jni->queueArg[CJniCtrl::QUEUE_MAX - 1], CJniCtrl::QUEUE_MAX - 1);
}

TEST_F(JniCtrlTest, SignedInAgainRestartsTheCurrentOperationAfterTheWait) {
    int answer = 0;
    Provide("GetUserNickName", "()I", [&answer](const Args&) { return HostValue::Int(answer); });
    Start();
    jni->signedIn = true;
    jni->Insert(CJniCtrl::OP_SAVE_CLOUD, 1, 0);
    // The reconnecting state is set by hand on the operation at the head of the queue. It holds
    // for as long as the nickname poll answers 0.
    jni->queueState[0] = CJniCtrl::OP_RECONNECTING;
    Frames(10);
    EXPECT_EQ(jni->queueState[0], CJniCtrl::OP_RECONNECTING);
    answer = 1;
    Frame();
    // The answer is 1 for a single frame, which is enough: the operation has moved on to its wait
    // and does not need the answer again.
    answer = 0;
    EXPECT_EQ(jni->queueState[0], CJniCtrl::OP_WAITING);
    EXPECT_EQ(jni->signInWait, 1) << "the poll comes after the frame's queue work";
    // The wait is as long as after a first sign-in, 201 frames up to and including the one that
    // sends, and the operation is then sent without being queued again.
    EXPECT_EQ(FramesUntilCalled("SaveGoogle ([B[B)I", 300), 201);
}

TEST_F(JniCtrlTest, FullScreenLoadsAreAskedEvery201FramesUntilOneIsReady) {
    Start();
    std::vector<int> loadFrames;
    for (int f = 1; f <= 700; ++f) {
        Frame();
        // A growing list marks the frame of a new request. The codes are checked separately, since
        // this loop would note any code.
        if (ArgsOf("SetAdMob (I)V").size() > loadFrames.size()) loadFrames.push_back(f);
    }
    // The count starts again with each request, so without an answer from the host the requests
    // come at 201, 402 and 603.
    EXPECT_EQ(loadFrames, (std::vector<int>{201, 402, 603}));
    EXPECT_EQ(ArgsOf("SetAdMob (I)V"), (std::vector<std::string>{"4", "4", "4"}));

    Native_SetLoadBanner(0);  // loading failed: said so, and the requests go on
    EXPECT_EQ(ArgsOf("SetAdMob (I)V").back(), "5");
    EXPECT_FALSE(jni->fullAdLoaded);
    // The clock stands at frame 700, so these frames end at 803, one short of 603 + 201. Reporting
    // the failure with code 5 therefore did not restart the count.
    Frames(103);
    EXPECT_EQ(ArgsOf("SetAdMob (I)V").back(), "5");
    Frame();
    EXPECT_EQ(ArgsOf("SetAdMob (I)V").back(), "4") << "frame 804, 201 after the last request";

    Native_SetLoadBanner(1);
    const size_t sent = ArgsOf("SetAdMob (I)V").size();
    Frames(1000);
    EXPECT_EQ(ArgsOf("SetAdMob (I)V").size(), sent) << "no requests while one is loaded";

    // Showing the advertisement uses it up: code 2 goes out, the loaded flag is cleared, and a new
    // load is asked for within the next 201 frames.
    jni->ShowFullBanner();
    EXPECT_EQ(ArgsOf("SetAdMob (I)V").back(), "2");
    EXPECT_FALSE(jni->fullAdLoaded);
    Frames(201);
    EXPECT_EQ(ArgsOf("SetAdMob (I)V").back(), "4");
}

TEST_F(JniCtrlTest, AFullScreenAdvertisementWithoutOneLoadedSendsNothingButRestartsTheCount) {
    Start();
    // The interval counts as passed at the start, so the first advertisement need not wait for it.
    EXPECT_TRUE(jni->CheckBannerTime());
    jni->ShowFullBanner();
    EXPECT_TRUE(ArgsOf("SetAdMob (I)V").empty());
    EXPECT_EQ(jni->framesSinceFullAd, 0);
    EXPECT_FALSE(jni->CheckBannerTime());
    // Two frames short of the interval: the first frame brings the count to one below it, which is
    // still too early, and the second reaches it.
    jni->framesSinceFullAd = FULL_AD_INTERVAL_FRAMES - 2;
    Frame();
    EXPECT_FALSE(jni->CheckBannerTime()) << "179999 frames";
    Frame();
    EXPECT_TRUE(jni->CheckBannerTime());
    // The count stops at the interval and does not grow further, however long the advertisement is
    // put off.
    Frames(3);
    EXPECT_EQ(jni->framesSinceFullAd, FULL_AD_INTERVAL_FRAMES);
}

TEST_F(JniCtrlTest, BannerCodes) {
    Start();
    jni->SetAdmobBanner(6);
    EXPECT_EQ(g_BannerState, 6);
    jni->SetAdmobBanner(1);
    // Hiding the bar goes out as code 0 and showing it as code 1, while SetAdmobBanner passes its
    // own code on and keeps it in g_BannerState.
    jni->ShowBarBanner(false);
    jni->ShowBarBanner(true);
    EXPECT_EQ(g_BannerState, 1);
    EXPECT_EQ(ArgsOf("SetAdMob (I)V"), (std::vector<std::string>{"6", "1", "0", "1"}));
}

TEST_F(JniCtrlTest, RewardedVideoPausesThenRewardsOrResumes) {
    Start();
    jni->AdCtrl();
    EXPECT_EQ(Calls("PlayUnityAd ()V"), 1);
    Native_startAD();
    EXPECT_TRUE(g_bPause);
    // The end of the video is what earns the reward, and it reaches the screen as a message. The
    // skip below does not send one.
    Native_endAD();
    EXPECT_EQ(process->messages, (std::vector<Message>{{7, 0, 0, 0}}));
    g_HttpCtrl->userCode = 7;  // logged in: the coin check is queued
    // The packet queue is emptied first, so the one packet counted below can only come from the
    // skip.
    g_HttpCtrl->InitPacket();
    Native_SkippAd();
    EXPECT_FALSE(g_bPause);
    ASSERT_EQ(g_HttpCtrl->packetCount, 1);
    EXPECT_STREQ(g_HttpCtrl->packet[0].cmd, "CMD002");
    EXPECT_EQ(process->messages.size(), 1u) << "skipping rewards nothing";
}

TEST_F(JniCtrlTest, TextsAreCutToTheirBuffersAtWholeCharacters) {
    // The methods are recorded before Start(), like the ones in SetUp, so each text can be read
    // back as the host received it.
    for (const char* name : {"ShowLog", "ShowShare", "OpenSite"}) Record(name, "([B)V");
    Record("CreateDialog", "(I[B[B)V");
    Start();
    // Forty characters of three bytes make 120 bytes, more than the 99 that a toast keeps. As 99
    // is 33 times 3, the cut leaves 33 whole characters.
    std::string korean;
    for (int i = 0; i < 40; ++i) korean += "가";  // 3 bytes each
    jni->ShowToast(std::string(150, 't').c_str());
    jni->ShowToast(korean.c_str());
    jni->ShowToast(nullptr);
    jni->ShowLog(std::string(500, 'l').c_str());
    jni->SendShare(std::string(CJniCtrl::SHARE_LEN + 100, 's').c_str());
    jni->OpenSite(STORE_PAGE_URL);
    jni->Create_Dialog(3, "Do you want to load?", "2024-3-5 9:7");
    const std::vector<std::string> toasts = Toasts();
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0], std::string(99, 't'));
    EXPECT_EQ(toasts[1], korean.substr(0, 99));
    // A null text still reaches the host, as an empty one.
    EXPECT_EQ(toasts[2], "");
    EXPECT_EQ(ArgsOf("ShowLog ([B)V")[0].size(), 399u);
    // The limits count bytes and leave one place of the buffer unused: SHARE_LEN gives SHARE_LEN -
    // 1, just as the toast keeps 99 and the log 399.
    EXPECT_EQ(ArgsOf("ShowShare ([B)V")[0].size(), CJniCtrl::SHARE_LEN - 1u);
    EXPECT_EQ(ArgsOf("OpenSite ([B)V")[0], STORE_PAGE_URL);
    EXPECT_EQ(ArgsOf("CreateDialog (I[B[B)V")[0], "3,Do you want to load?,2024-3-5 9:7");
}

TEST_F(JniCtrlTest, OtherHostCalls) {
    Record("ExitGame", "(I)V");
    Record("sendFrame", "(I)V");
    Start();
    jni->ExitGame();
    jni->SetFrame(60);
    EXPECT_EQ(ArgsOf("ExitGame (I)V"), std::vector<std::string>{"0"});
    // The host gets 24 although 60 was asked for: the argument does not decide what is sent.
    EXPECT_EQ(ArgsOf("sendFrame (I)V"), std::vector<std::string>{"24"});
    // Without the host's method the answer is 0. Once it is provided, its result is passed back
    // unchanged, here 3 + 1.
    EXPECT_EQ(jni->isInstallApp(3), 0);
    Provide("InstallCheck", "(I)I", [](const Args& a) { return HostValue::Int(a[0].i + 1); });
    EXPECT_EQ(jni->isInstallApp(3), 4);
    EXPECT_EQ(jni->CheckInstall(), 0);
    EXPECT_TRUE(jni->isSinglePlay());
    jni->multiPlay = 1;
    EXPECT_FALSE(jni->isSinglePlay());
}

TEST_F(JniCtrlTest, CheckGoogleLoginAsksTheHostOnlyEveryFortiethFrameOnKoreanPhones) {
    Start();
    ready = 2;
    // Frame 41 is no multiple of 40, so the answer is 0 without a call to the host. Frame 80 is
    // one, and the host's 2 comes back as it is.
    g_ProcTimer = 41;
    EXPECT_EQ(jni->CheckGoogleLogin(), 0);
    g_ProcTimer = 80;
    EXPECT_EQ(jni->CheckGoogleLogin(), 2);
    // On phones that are not Korean the answer is 1 at once, whatever the frame, which is why
    // three calls leave a single poll.
    g_Korean = false;
    g_ProcTimer = 41;
    EXPECT_EQ(jni->CheckGoogleLogin(), 1);
    EXPECT_EQ(pollFrames.size(), 1u);
}

TEST_F(JniCtrlTest, SignOutResultsOpenTheirPopups) {
    Start();
    Native_LogOutState(1);
    Native_LogOutState(0);
    // The second result does not replace the first popup: both stay, in the order in which the
    // callbacks came.
    ASSERT_EQ(g_PopupCtrl->popupCount, 2);
    const CPopupCtrl::Popup& done = g_PopupCtrl->popups[0];
    EXPECT_EQ(done.kind, POPUP_SIGNED_OUT);
    EXPECT_STREQ(done.title, "로그아웃");
    EXPECT_STREQ(done.caption, "로그 아웃에 성공하셨습니다! \r\n\r\n게임을 다시 실행시켜 주세요");
    const CPopupCtrl::Popup& failed = g_PopupCtrl->popups[1];
    EXPECT_EQ(failed.kind, POPUP_NOTICE);
    // The texts use different fields: success fills the caption, while failure leaves it empty and
    // puts its message in the body.
    EXPECT_STREQ(failed.caption, "");
    for (const CPopupCtrl::Popup* p : {&done, &failed}) {
        EXPECT_EQ(p->layout, CPopupCtrl::LAYOUT_ONE_BUTTON);
        EXPECT_EQ(p->x, 320);
        EXPECT_EQ(p->y, 569);
        EXPECT_EQ(p->width, 480);
        EXPECT_EQ(p->height, 200);
        EXPECT_EQ(p->value, 0);
    }
}

// The body of popup i as its text field laid it out: the glyphs in order, mark-up gone.
std::string PopupBody(int i) {
    // Popup i is expected to have its body laid out in text field i of g_Font, so the index serves
    // for both.
    std::string text;
    for (int k = 0; k < g_Font->listCount[i]; ++k) text += g_Font->listGlyphs[i][k]->string();
    return text;
}

TEST_F(JniCtrlTest, SignOutPopupsSpeakThePlayersLanguage) {
    struct Case {
        // Being signed in matters for an English failure, which has a message of its own for
        // players who were not. A Korean failure gives the general text even when signed out.
        bool korean, signedIn;
        int result;
        int kind;
        const char* title;
        const char* body;  // without its line breaks
        const char* caption;
    } cases[] = {
        {true, false, 1, POPUP_SIGNED_OUT, "로그아웃", "",
         "로그 아웃에 성공하셨습니다! \r\n\r\n게임을 다시 실행시켜 주세요"},
        {true, false, 0, POPUP_NOTICE, "로그아웃",
         "구글계정 로그아웃중에 문제가 발생하였습니다.잠시후 다시 시도해주세요", ""},
        {false, true, 1, POPUP_SIGNED_OUT, "Sign out", "",
         "You are signed out!\r\n\r\nPlease start the game again."},
        {false, true, 0, POPUP_NOTICE, "Sign out",
         "Signing out of Google failed.Please try again later.", ""},
        // Nothing signs an English player in at start.
        {false, false, 0, POPUP_NOTICE, "Sign out", "You are not signed in toGoogle Play Games.",
         ""},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.korean ? "ko " : "en ") + (c.signedIn ? "signed in " : "") +
                     std::to_string(c.result));
        // Both flags are set by hand after Start(), and no frame runs before the callback, so
        // nothing can change them in between.
        g_Korean = c.korean;
        jni->signedIn = c.signedIn;
        Native_LogOutState(c.result);
        ASSERT_EQ(g_PopupCtrl->popupCount, 1);
        const CPopupCtrl::Popup& p = g_PopupCtrl->popups[0];
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_STREQ(p.title, c.title);
        EXPECT_EQ(PopupBody(0), c.body);
        EXPECT_STREQ(p.caption, c.caption);
        // The popups are removed after each case, so the next one finds its own at index 0 and the
        // count at 1.
        g_PopupCtrl->Destroy();
    }
}

TEST_F(JniCtrlTest, TheNetworkNoticeSpeaksThePlayersLanguage) {
    struct Case {
        bool korean;
        const char* last;  // the second line, which the system label keeps
    } cases[] = {{true, "아무곳이나 터치하세요!"}, {false, "Touch anywhere!"}};
    Start();
    for (const Case& c : cases) {
        // The language changes between two draws of the same bridge, so the text must be chosen at
        // each draw and not once at the start.
        g_Korean = c.korean;
        jni->DrawBox();
        EXPECT_EQ(g_Font->systemLabel->string(), c.last);
    }
}

TEST_F(JniCtrlTest, TheNetworkNoticeIsTwoWhiteLinesCentred) {
    Start();
    // Drawing done during the start is dropped, so that the two quads counted below are the
    // notice's own lines.
    device.clearDraws();
    jni->DrawBox();
    ASSERT_EQ(device.draws().size(), 2u);
    const float centres[] = {295, 300};
    for (int i = 0; i < 2; ++i) {
        const pf::RecordedDraw& d = device.draws()[static_cast<size_t>(i)];
        EXPECT_EQ(d.kind, pf::RecordedDraw::kQuad);
        EXPECT_NEAR(d.bounds().x + d.bounds().w / 2, centres[i], 1.5f);
        // Colour is compared with alpha and not with a fixed 255, which holds for white multiplied
        // by its alpha at any opacity.
        EXPECT_EQ(d.vertices[0].color.r, d.vertices[0].color.a) << "white";
        EXPECT_EQ(d.vertices[0].color.g, d.vertices[0].color.a);
    }
    // Vertical positions grow upwards here, so the first line has the larger one.
    EXPECT_GT(device.draws()[0].bounds().y, device.draws()[1].bounds().y) << "first line on top";
}

TEST_F(JniCtrlTest, RankReportsFillTheirBoard) {
    Start();
    // The first field picks the board and the third is the value; the second is skipped. The
    // report for board 2 changes neither board checked here, and "1;x;" has no value, so board 1
    // keeps 42.
    const std::string reports[] = {"0;x;7;", "1;x;42;", "2;x;9;", "1;x;", ""};
    for (const std::string& r : reports) Native_SendRankInfo(r.data(), static_cast<int>(r.size()));
    EXPECT_EQ(jni->rankValue[0], 7);
    EXPECT_EQ(jni->rankValue[1], 42);
}

TEST_F(JniCtrlTest, NativeCallbacks) {
    Start();
    g_ProcState = PROC_TITLE;
    EXPECT_EQ(Native_GetProcState(), PROC_TITLE);
    Native_BackKey();
    EXPECT_EQ(process->backKeys, 1);
    Native_setpause();
    EXPECT_TRUE(g_bPause);
    Native_FinishGame();
    // This callback does not end the director. That is left to the finish notice at the end of the
    // test.
    EXPECT_FALSE(pf::Director::get().isEnding());
    g_Korean = false;
    g_Coin = 31;
    // The callback saves the game: the coins are set to zero in memory and loading brings the 31
    // back.
    Native_UploadAchieve();
    g_Coin = 0;
    g_FileManager->LoadData();
    EXPECT_EQ(g_Coin, 31);
    Native_nativeNotifyFinish();
    EXPECT_TRUE(pf::Director::get().isEnding());
}

// Start() is not called, so there is no bridge. Each of these callbacks must return without using
// or creating one, and the nickname stays empty because the identity is dropped whole.
TEST_F(JniCtrlTest, CallbacksBeforeTheBridgeExistsAreIgnored) {
    Native_SendGooglInfo("id", 2, "nick", 4);
    Native_SendConnectError();
    Native_SetLoadBanner(1);
    Native_LogOutState(1);
    Native_SendRankInfo("0;x;1;", 6);
    Native_UploadAchieve();
    EXPECT_EQ(g_JniCtrl, nullptr);
    EXPECT_STREQ(g_GoogleNick, "");
}

}  // namespace
