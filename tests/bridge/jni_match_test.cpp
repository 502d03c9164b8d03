// The match room of the bridge against a scripted host: nicknames and their shortening, the
// pictures' counters, the readiness hand-shake, each packet type, leaving, and drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "bridge/native_callbacks.h"
#include "bridge_env.h"
#include "platform/file_utils.h"
#include "platform/image.h"

namespace {

using bridgetest::Message;
using pf::HostValue;
using Args = std::vector<HostValue>;

// Unlike a fixture that leaves the start to its tests, this one starts the bridge in SetUp and
// places it on the title screen. Tests then feed packets through the callbacks and read what was
// sent, which screen was asked for and which messages the screens received.
class JniMatchTest : public bridgetest::BridgeEnv {
protected:
    void SetUp() override {
        BridgeEnv::SetUp();
        // Tests write pictures into this folder, so it has to exist. The result is not checked
        // because the folder may be there already, and a real failure shows when a picture is
        // saved.
        mkdir(pf::FileUtils::get().writablePath().c_str(), 0700);
        pf::Host& host = pf::Host::get();
        host.provide("SendPacket", "([B)V", [this](const Args& args) {
            sent.push_back({g_ProcTimer, args.empty() ? "" : args[0].bytes});
            return HostValue::Void();
        });
        for (const char* name : {"CreateRoom", "Disconnect"})
            host.provide(name, "()V", [](const Args&) { return HostValue::Void(); });
        // The switch at the end of a frame makes a recording screen, not a real one.
        MainFrame::processFactory = [this](int) -> IProcess* {
            // The newest screen is remembered so that a test can read the messages it gets after
            // the switch.
            next = new bridgetest::RecordingProcess();
            return next;
        };
        Start();
        // The state is set after Start(), so that every test begins on the title whatever the
        // start left there.
        g_ProcState = PROC_TITLE;
    }
    void TearDown() override {
        // The factory is shared by the whole program and captures this fixture, so it must be put
        // back before the fixture goes away.
        MainFrame::processFactory = MainFrame::CreateProcess;
        BridgeEnv::TearDown();
    }
    void WritePicture(const char* name) {
        pf::Image image;
        image.width = image.height = 8;
        image.rgba.assign(8 * 8 * 4, 200);
        // A failed assertion here ends this helper and marks the test as failed, but the test
        // itself runs on.
        ASSERT_TRUE(pf::SavePng(pf::FileUtils::get().writablePath() + name, image));
    }
    std::vector<std::string> Packets() const {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.text);
        return out;
    }

    struct Sent {
        int frame;
        std::string text;
    };
    std::vector<Sent> sent;
    bridgetest::RecordingProcess* next = nullptr;
};

TEST_F(JniMatchTest, NicknamesAreShortenedPastTwelveCharacters) {
    struct Case {
        std::string nick, shown;
    };
    std::string korean12, korean13;
    for (int i = 0; i < 12; ++i) korean12 += "가";
    korean13 = korean12 + "나";
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL..."},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKL..."},
        {korean12, korean12},
        {korean13, korean12 + "..."},
        {"", ""},
        // An ASCII letter after an unfinished group counts two: "é" (two bytes) and a letter
        // are three characters, so eleven letters and one such pair pass twelve.
        {"abcdefghijk\xC3\xA9z", "abcdefghijk..."},
        // Groups of three out of step with the characters: the cut backs off to a whole one.
        {"\xC3\xA9" + korean13, "\xC3\xA9" + korean12.substr(0, 33) + "..."},
    };
    // In the last case twelve groups of three make 36 bytes, while "é" and eleven Korean
    // characters take 2 + 33 = 35. A cut at 36 would keep one byte of the next character, so it
    // goes back to 35.
    for (const Case& c : cases) {
        Native_SendEnterUserNick(c.nick.data(), static_cast<int>(c.nick.size()));
        EXPECT_EQ(std::string(jni->myNick), c.shown) << c.nick;
        // The nickname's arrival also sets the counter of the player's picture to 1, from where
        // the frames count on.
        EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_MY_PHOTO], 1);
        Native_SendEnterOppNick(c.nick.data(), static_cast<int>(c.nick.size()));
        EXPECT_EQ(std::string(jni->oppNick), c.shown) << c.nick;
    }
}

TEST_F(JniMatchTest, TheSendEnterUserNickCallbackMakesTheBridgeWhenItIsMissing) {
    // The bridge made in SetUp is removed first, so that the callbacks below meet a missing one.
    Quit();
    ASSERT_EQ(g_JniCtrl, nullptr);
    Native_RecvPacket("1;", 2);
    Native_DisconnectOppsite();
    Native_SendEnterOppNick("x", 1);
    EXPECT_EQ(g_JniCtrl, nullptr) << "the others wait for the bridge";
    Native_SendEnterUserNick("Mina", 4);
    ASSERT_NE(g_JniCtrl, nullptr);
    EXPECT_STREQ(g_JniCtrl->myNick, "Mina");
    // This bridge was made by the callback, so the test deletes it and clears the pointer before
    // TearDown runs.
    delete g_JniCtrl;
    g_JniCtrl = nullptr;
}

TEST_F(JniMatchTest, ReadyOnTheTitleSwitchesToTheGameAtTheEndOfTheFrame) {
    // The packet just records the wanted screen in NextState. The switch itself waits for the end
    // of the frame, so the current screen can finish its work.
    Native_RecvPacket("1;", 2);
    EXPECT_EQ(NextState, PROC_GAME);
    EXPECT_EQ(g_ProcState, PROC_TITLE) << "not before the frame ends";
    Frame();
    EXPECT_EQ(g_ProcState, PROC_GAME);
    EXPECT_FALSE(jni->isSinglePlay());
    // The opponent's own readiness may come after the match began: the game goes on.
    Native_RecvPacket("1;", 2);
    EXPECT_EQ(NextState, -1);
}

TEST_F(JniMatchTest, PlayPacketsOnTheTitle) {
    // The fields after the type 2 are the kind 1, a value that is not checked here, the score 5
    // and the end state 7. The last two are kept in the bridge and also sent to the screen.
    EXPECT_EQ(jni->RecvPacket("2;1;0;5;7;"), 1);
    EXPECT_EQ(NextState, PROC_GAME);
    ASSERT_EQ(process->messages.size(), 1u);
    EXPECT_EQ(process->messages[0], (Message{MESS_BRIDGE, MESS_BRIDGE_MATCH, 5, 7}));
    EXPECT_EQ(jni->oppScore, 5);
    EXPECT_EQ(jni->oppEndState, 7);

    // Already on the game screen: no second switch; kind 4 and others.
    Frame();
    ASSERT_NE(next, nullptr);
    // The request is cleared by hand, so if it is still -1 after the packet, no second switch was
    // asked for.
    NextState = -1;
    jni->RecvPacket("2;1;0;9;0;");
    EXPECT_EQ(NextState, -1);
    // Kind 4 and the unknown type 9 leave no message, while kind 3 is passed on with its kind as
    // the second value. That is why two messages are expected from four packets.
    jni->RecvPacket("2;4;");
    jni->RecvPacket("2;3;1;1;1;");
    jni->RecvPacket("9;1;");
    const std::vector<Message> expected = {{MESS_BRIDGE, MESS_BRIDGE_MATCH, 9, 0},
                                           {MESS_BRIDGE, 3, 1, 0}};
    EXPECT_EQ(next->messages, expected);
}

TEST_F(JniMatchTest, EmptyPacketsAreIgnored) {
    for (const char* text : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(jni->RecvPacket(text), 0);
        EXPECT_EQ(NextState, -1);
    }
    Native_RecvPacket(nullptr, 0);
    // A negative length counts as no text at all, although the pointer holds a valid packet.
    Native_RecvPacket("1;", -3);
    EXPECT_EQ(NextState, -1);
    EXPECT_TRUE(process->messages.empty());
}

TEST_F(JniMatchTest, DataPacketThenReadinessEightyFramesAfterBothSettle) {
    // The picture must be on disk before the wait for it ends, because that is when it is loaded.
    WritePicture("pic_opp.png");
    jni->MakeRoom();
    jni->RecvOppEnter("Rival");
    ASSERT_EQ(Packets().size(), 1u) << "our own data packet, as soon as the opponent is known";
    const std::string offer = Packets()[0];
    EXPECT_EQ(offer.rfind("0;1;", 0), 0u) << offer;  // stage 1 for a new player, then a seed

    // The extra 100 frames let the second counter, which runs after the picture has loaded, reach
    // its limit and stop there.
    Frames(CJniCtrl::PHOTO_WAIT_FRAMES + 100);
    ASSERT_EQ(jni->matchState[CJniCtrl::MATCH_OPP_PHOTO], CJniCtrl::PHOTO_LOADED);
    ASSERT_NE(g_Image[6], nullptr);
    EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_OPP_PHOTO_SETTLED], CJniCtrl::PHOTO_WAIT_FRAMES);
    EXPECT_EQ(Packets().size(), 1u) << "no readiness without the opponent's data";

    // The opponent's offer is a stage, 3, and a seed, 4. Its arrival starts the last counter at 1.
    Native_RecvPacket("0;3;4;", 6);
    EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_OPP_VALUE_A], 3);
    EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_OPP_VALUE_B], 4);
    EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_OPP_DATA_SETTLED], 1);
    int frames = 0;
    while (sent.size() < 2 && frames < 200) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(Packets().size(), 2u);
    EXPECT_EQ(Packets()[1], "1;");
    EXPECT_EQ(frames, CJniCtrl::PHOTO_WAIT_FRAMES - 1) << "counter 3 runs from 1 to 80";
    // Both counters go back to zero as the readiness is sent, which keeps it from going out again
    // on later frames.
    EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_OPP_PHOTO_SETTLED], 0);
    EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_OPP_DATA_SETTLED], 0);
    Frames(200);
    EXPECT_EQ(Packets().size(), 2u) << "once";

    // The match plays the lower stage of the two offers, with both seeds.
    EXPECT_EQ(jni->MatchStage(), 1);
    // With our own stage raised to 9 the opponent's 3 is now the lower one. The seeds are joined
    // by exclusive or, which gives the same result in either order, so both players get the same
    // seed.
    jni->matchOffer[0] = 9;
    EXPECT_EQ(jni->MatchStage(), 3);
    EXPECT_EQ(jni->MatchSeed(), static_cast<unsigned>(jni->matchOffer[1]) ^ 4u);
}

TEST_F(JniMatchTest, TheOpponentLeavingOnEachScreen) {
    g_ProcState = PROC_GAME;
    jni->multiPlay = 1;
    strcpy(jni->oppNick, "Rival");
    // On the game screen the departure is reported as a match message, and the nickname is kept.
    Native_DisconnectOppsite();
    ASSERT_EQ(process->messages.size(), 1u);
    EXPECT_EQ(process->messages[0], (Message{MESS_BRIDGE, MESS_BRIDGE_MATCH, 2, 2}));
    EXPECT_STREQ(jni->oppNick, "Rival") << "the game screen keeps it for its result";
    EXPECT_TRUE(jni->oppLeft);

    // On the title the opponent is forgotten, and a match in progress opens a room again.
    for (int multi : {0, 1}) {
        g_ProcState = PROC_TITLE;
        jni->multiPlay = multi;
        jni->matchState[CJniCtrl::MATCH_OPP_PHOTO] = CJniCtrl::PHOTO_LOADED;
        strcpy(jni->oppNick, "Rival");
        // The calls add up over the loop, so the difference is compared: no new room outside a
        // match, one new room during it.
        const int rooms = Calls("CreateRoom ()V");
        Native_DisconnectOppsite();
        EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_OPP_PHOTO], 0);
        EXPECT_STREQ(jni->oppNick, "");
        EXPECT_EQ(Calls("CreateRoom ()V") - rooms, multi);
    }
}

TEST_F(JniMatchTest, MakeRoomAndLeftRoom) {
    // Every entry gets its own non-zero value, so that an entry left uncleared is easy to
    // recognise.
    for (int i = 0; i < 6; ++i) jni->matchState[i] = 50 + i;
    EXPECT_EQ(jni->MakeRoom(), 1);
    EXPECT_EQ(jni->inRoom, 1);
    EXPECT_EQ(jni->matchState[0], 50) << "the player's own picture stays";
    for (int i = 1; i < 6; ++i) EXPECT_EQ(jni->matchState[i], 0) << i;
    EXPECT_EQ(Calls("CreateRoom ()V"), 1);

    jni->matchState[1] = CJniCtrl::PHOTO_LOADED;
    strcpy(jni->oppNick, "Rival");
    // Leaving clears the opponent's picture state and nickname just as the departure callback
    // does, and also tells the host to disconnect.
    EXPECT_EQ(jni->LeftRoom(), 1);
    EXPECT_EQ(jni->matchState[1], 0);
    EXPECT_STREQ(jni->oppNick, "");
    EXPECT_EQ(Calls("Disconnect ()V"), 1);
}

TEST_F(JniMatchTest, SendersFormatTheirPackets) {
    jni->SendReady();
    jni->SendUserInfo(12, -3);
    jni->SendPlayData("1;7;250;0;");
    // The text is far longer than the buffer. The "2;" in front counts towards the limit, so the
    // whole packet is cut to PACKET_LEN - 1 bytes.
    const std::string longPlay(30000, 'x');
    jni->SendPlayData(longPlay.c_str());
    // A restart with 0 adds no fifth packet, and the packet buffer is empty afterwards.
    jni->SendRestart(0);
    const std::vector<std::string> packets = Packets();
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[0], "1;");
    EXPECT_EQ(packets[1], "0;12;-3;");
    EXPECT_EQ(packets[2], "2;1;7;250;0;");
    EXPECT_EQ(packets[3].size(), static_cast<size_t>(CJniCtrl::PACKET_LEN - 1));
    EXPECT_STREQ(jni->packetBuf, "");
}

TEST_F(JniMatchTest, PicturesDrawOnlyOnceLoaded) {
    Native_SendEnterUserNick("Me", 2);
    EXPECT_EQ(jni->DrawUserPhoto(0, 10, 10, 64, 64), 0) << "still counting";
    Frames(CJniCtrl::PHOTO_WAIT_FRAMES + 1);
    // The loaded state means that the wait is over, not that there is a picture. Drawing must
    // therefore also look at the image slot, which is empty here.
    EXPECT_EQ(jni->matchState[CJniCtrl::MATCH_MY_PHOTO], CJniCtrl::PHOTO_LOADED);
    EXPECT_EQ(g_Image[5], nullptr) << "no pic_my.png: the slot stays empty";
    EXPECT_EQ(jni->DrawUserPhoto(0, 10, 10, 64, 64), 0);

    WritePicture("pic_my.png");
    // A second entry starts the count again, and the file written in the meantime is picked up at
    // its end.
    Native_SendEnterUserNick("Me", 2);
    Frames(CJniCtrl::PHOTO_WAIT_FRAMES + 1);
    ASSERT_NE(g_Image[5], nullptr);
    EXPECT_EQ(jni->DrawUserPhoto(0, 10, 10, 64, 64), 1);
    // The opponent has no picture, and 2 and -1 are not players. All three draw nothing and return
    // 0.
    EXPECT_EQ(jni->DrawUserPhoto(1, 10, 10, 64, 64), 0);
    EXPECT_EQ(jni->DrawUserPhoto(2, 10, 10, 64, 64), 0);
    EXPECT_EQ(jni->DrawUserPhoto(-1, 10, 10, 64, 64), 0);
    // No result is checked here: the calls must simply return, even for a player number that does
    // not exist.
    jni->DrawUserNameText(0, 10, 10, 0);
    jni->DrawUserNameText(5, 10, 10, 0);
}

}  // namespace
