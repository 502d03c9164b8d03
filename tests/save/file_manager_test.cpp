// The local save: the language-dependent layout of "blck2", short files, a write that fails
// half-way, the first-run marker, deletes, downloads, and progress across a restart.
#include "save/file_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "net/http_ctrl.h"
#include "platform/download.h"
#include "platform/file_utils.h"
#include "platform/host.h"
#include "render/graphics.h"
#include "shell/main_frame.h"
#include "sound/sound.h"
#include "support/file_bytes.h"
#include "support/record_env.h"
#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace {

using testenv::Exists;
using testenv::ReadAll;
using testenv::WriteAll;

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::SetLogQuiet(true);
        ResetGlobals();
        folder = testenv::MakeTempDir();
        pf::FileUtils::get().setWritablePath(folder + "data/");
        data = pf::FileUtils::get().writablePath();
    }
    void TearDown() override {
        pf::SetDownloader(nullptr);
        ResetGlobals();
    }
    void SetProgress(uint8_t sound, uint8_t vibration, int stage, int coins) {
        g_GameOption[0] = sound;
        g_GameOption[2] = vibration;
        g_CurPlaySlot = stage;
        g_Coin = coins;
    }
    std::string Save() const { return data + CFileManager::SAVE_FILE; }
    // The log lines written while `run` ran.
    std::string LogOf(const std::function<void()>& run) {
        const std::string log = folder + "log.txt";
        remove(log.c_str());
        pf::SetLogFile(log);
        run();
        pf::SetLogFile("");
        const std::vector<uint8_t> bytes = ReadAll(log);
        return std::string(bytes.begin(), bytes.end());
    }

    CFileManager files;
    std::string folder;
    std::string data;
};

TEST_F(FileManagerTest, TheHintCountKeepsItsStartUntilSavedAndSetsABrokenFileAside) {
    const std::string items = data + CFileManager::ITEM_FILE;
    files.LoadItems();
    EXPECT_EQ(g_ItemHint, HINT_START) << "a new player";
    for (bool korean : {false, true}) {
        g_Korean = korean;
        g_ItemHint = 0x0102;
        files.SaveItems();
        EXPECT_EQ(ReadAll(items), (std::vector<uint8_t>{0x02, 0x01, 0, 0}));
        g_ItemHint = 7;
        files.LoadItems();
        EXPECT_EQ(g_ItemHint, 0x0102);
    }
    const struct {
        std::vector<uint8_t> bytes;
        int hints;
        bool setAside;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0, false},  // -1
        {{0xFF, 0xFF, 0xFF, 0x7F}, HINT_MAX, false},
        {{1, 0}, 5, true},
        {{1, 0, 0, 0, 0}, 5, true},
    };
    for (const auto& c : cases) {
        remove((items + ".bad-1").c_str());
        WriteAll(items, c.bytes);
        g_ItemHint = 5;
        files.LoadItems();
        EXPECT_EQ(g_ItemHint, c.hints) << c.bytes.size();
        EXPECT_EQ(Exists(items + ".bad-1"), c.setAside) << c.bytes.size();
    }
}

TEST_F(FileManagerTest, TheLayoutDependsOnTheLanguage) {
    g_Korean = false;
    SetProgress(0, 1, 0x01020304, -2);
    files.SaveData();
    const std::vector<uint8_t> english = {0, 1, 1, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadAll(Save()), english);

    g_Korean = true;
    files.SaveData();
    const std::vector<uint8_t> korean = {0, 1, 1};
    EXPECT_EQ(ReadAll(Save()), korean);
    EXPECT_FALSE(Exists(Save() + ".tmp"));
}

TEST_F(FileManagerTest, LoadRestoresWhatTheFileCovers) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool korean;
        uint8_t sound, vibration;
        int stage, coins;
    };
    const std::vector<uint8_t> full = {0, 1, 0, 12, 0, 0, 0, 0x10, 0x27, 0, 0};
    const Case cases[] = {
        {"english file, English phone", full, false, 0, 0, 12, 10000},
        {"english file, Korean phone", full, true, 0, 0, 77, 55},
        {"options only, English phone", {0, 1, 0}, false, 0, 0, 77, 55},
        {"stage without coins", {1, 1, 0, 9, 0, 0, 0, 1}, false, 1, 0, 9, 55},
        {"one byte", {0}, false, 0, 1, 77, 55},
        {"empty file", {}, false, 1, 1, 77, 55},
    };
    for (const Case& c : cases) {
        ResetGlobals();
        g_Korean = c.korean;
        g_CurPlaySlot = 77;
        g_Coin = 55;
        WriteAll(Save(), c.bytes);
        EXPECT_EQ(files.LoadData(), 1) << c.name;
        EXPECT_EQ(g_GameOption[0], c.sound) << c.name;
        EXPECT_EQ(g_GameOption[1], 1) << c.name;
        EXPECT_EQ(g_GameOption[2], c.vibration) << c.name;
        EXPECT_EQ(g_CurPlaySlot, c.stage) << c.name;
        EXPECT_EQ(g_Coin, c.coins) << c.name;
    }
}

// The file is outside input: what the game cannot use is brought into range, said in the log,
// and written back in range by the next save, in the same layout.
TEST_F(FileManagerTest, ValuesOutOfRangeAreBroughtIntoItOnLoad) {
    auto file = [](uint8_t sound, uint8_t vibration, int32_t slot, int32_t coins) {
        std::vector<uint8_t> bytes = {sound, 1, vibration};
        for (int32_t v : {slot, coins})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return bytes;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        uint8_t sound, vibration;
        int slot, coins;
        const char* log;  // "" when every value is in range
    };
    const Case cases[] = {
        {file(1, 0, 300, 999999999), 1, 0, 300, 999999999, ""},
        {file(1, 1, -1, 7), 1, 1, 0, 7, "save: stage slot -1 out of 0..300, read as 0\n"},
        {file(1, 1, 301, 7), 1, 1, 300, 7, "save: stage slot 301 out of 0..300, read as 300\n"},
        {file(1, 1, 0x7A3B9C1D, 7), 1, 1, 300, 7,
         "save: stage slot 2050726941 out of 0..300, read as 300\n"},
        {file(1, 1, INT32_MIN, 7), 1, 1, 0, 7,
         "save: stage slot -2147483648 out of 0..300, read as 0\n"},
        {file(1, 1, 5, -5), 1, 1, 5, 0, "save: coins -5 out of 0..999999999, read as 0\n"},
        {file(1, 1, 5, INT32_MAX), 1, 1, 5, 999999999,
         "save: coins 2147483647 out of 0..999999999, read as 999999999\n"},
        {file(0x7f, 0, 5, 7), 1, 0, 5, 7, "save: sound option 127 out of 0..1, read as 1\n"},
        {file(0, 0xff, 5, 7), 0, 1, 5, 7, "save: vibration option 255 out of 0..1, read as 1\n"},
    };
    for (const Case& c : cases) {
        ResetGlobals();
        g_Korean = false;
        WriteAll(Save(), c.bytes);
        int result = 0;
        EXPECT_EQ(LogOf([&] { result = files.LoadData(); }), c.log);
        EXPECT_EQ(result, 1) << c.log;
        EXPECT_EQ(g_GameOption[0], c.sound) << c.log;
        EXPECT_EQ(g_GameOption[2], c.vibration) << c.log;
        EXPECT_EQ(g_CurPlaySlot, c.slot) << c.log;
        EXPECT_EQ(g_Coin, c.coins) << c.log;
        files.SaveData();
        EXPECT_EQ(ReadAll(Save()), file(c.sound, c.vibration, c.slot, c.coins)) << c.log;
    }
    // On a Korean phone only the options are read, and only they are brought into range.
    ResetGlobals();
    g_Korean = true;
    WriteAll(Save(), file(2, 1, -1, -5));
    EXPECT_EQ(LogOf([&] { files.LoadData(); }), "save: sound option 2 out of 0..1, read as 1\n");
    EXPECT_EQ(g_CurPlaySlot, 0);
    EXPECT_EQ(g_Coin, 0);
}

// A file the game cannot read is moved aside, never removed, and the game starts afresh.
TEST_F(FileManagerTest, AnUnreadableSaveIsSetAsideAndKept) {
    g_Korean = false;
    // A folder where the file should be cannot be read as one.
    ASSERT_EQ(mkdir(Save().c_str(), 0700), 0);
    WriteAll(Save() + "/inside", {9});
    int result = -1;
    EXPECT_EQ(LogOf([&] { result = files.LoadData(); }),
              "save: " + Save() + " cannot be read (Is a directory); set aside as " + Save() +
                  ".bad-1, starting afresh\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadAll(Save() + ".bad-1/inside"), std::vector<uint8_t>{9});
    EXPECT_EQ(g_GameOption[0], 1);
    EXPECT_EQ(g_CurPlaySlot, 0);

    // Longer than any save: not one of ours. The next free name takes it.
    const std::vector<uint8_t> twelve = {1, 1, 1, 3, 0, 0, 0, 4, 0, 0, 0, 5};
    WriteAll(Save(), twelve);
    EXPECT_EQ(LogOf([&] { result = files.LoadData(); }),
              "save: " + Save() + " is longer than a save; set aside as " + Save() +
                  ".bad-2, starting afresh\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadAll(Save() + ".bad-2"), twelve);
    EXPECT_EQ(g_CurPlaySlot, 0);
    EXPECT_FALSE(Exists(Save()));

    // A fresh start saves as usual beside what was set aside.
    g_CurPlaySlot = 4;
    files.SaveData();
    EXPECT_EQ(ReadAll(Save()).size(), 11u);
    EXPECT_EQ(ReadAll(Save() + ".bad-2"), twelve);
    EXPECT_TRUE(Exists(Save() + ".bad-1/inside"));
}

// Every save of a failing episode fails the same way: the player is told once, and again only
// after a save that worked.
TEST_F(FileManagerTest, AFailingSaveIsToldOnceAFailureEpisode) {
    static int told;
    told = 0;
    files.SetSaveFailedHandler([] { ++told; });
    g_Korean = false;
    // The data folder's path runs through a regular file: nothing can be written there.
    WriteAll(folder + "plain", {0});
    pf::FileUtils::get().setWritablePath(folder + "plain/data/");
    for (int i = 0; i < 3; ++i) files.SaveData();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(files.SaveFailing());

    pf::FileUtils::get().setWritablePath(data);
    files.SaveData();
    EXPECT_FALSE(files.SaveFailing());
    EXPECT_EQ(told, 1);

    pf::FileUtils::get().setWritablePath(folder + "plain/data/");
    files.SaveData();
    files.SaveData();
    EXPECT_EQ(told, 2);
}

TEST_F(FileManagerTest, NoFileIsTheFirstRunAndKeepsTheDefaults) {
    g_Korean = false;
    EXPECT_EQ(files.LoadData(), 0);
    EXPECT_EQ(g_GameOption[0], 1);
    EXPECT_EQ(g_GameOption[2], 1);
    EXPECT_EQ(g_Coin, 0);
}

// The new bytes must reach the disk whole before they take the old file's place.
class FailedWriteTest : public FileManagerTest {
protected:
    void SetUp() override {
        FileManagerTest::SetUp();
        g_Korean = false;
        SetProgress(1, 0, 41, 1200);
        files.SaveData();
        before = ReadAll(Save());
        ASSERT_EQ(before.size(), 11u);
        SetProgress(0, 1, 42, 1300);
    }
    void ExpectOldFileWhole() {
        EXPECT_EQ(ReadAll(Save()), before);
        EXPECT_FALSE(Exists(Save() + ".tmp")) << "no half-written file is left behind";
        ResetGlobals();
        g_Korean = false;
        ASSERT_EQ(files.LoadData(), 1);
        EXPECT_EQ(g_CurPlaySlot, 41);
        EXPECT_EQ(g_Coin, 1200);
    }
    std::vector<uint8_t> before;
};

TEST_F(FailedWriteTest, ADiskThatFillsUpHalfWayLosesNothing) {
    // Files may grow to 5 bytes: the options go out, the stage and the coins do not.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 5;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    files.SaveData();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ExpectOldFileWhole();
}

TEST_F(FailedWriteTest, AFileThatCannotBeCreatedLosesNothing) {
    ASSERT_EQ(mkdir((Save() + ".tmp").c_str(), 0700), 0);
    files.SaveData();
    EXPECT_EQ(ReadAll(Save()), before);
    rmdir((Save() + ".tmp").c_str());
}

TEST_F(FailedWriteTest, TheNextSaveAfterAFailureSucceeds) {
    ASSERT_EQ(mkdir((Save() + ".tmp").c_str(), 0700), 0);
    files.SaveData();
    rmdir((Save() + ".tmp").c_str());
    files.SaveData();
    ResetGlobals();
    g_Korean = false;
    files.LoadData();
    EXPECT_EQ(g_CurPlaySlot, 42);
    EXPECT_EQ(g_Coin, 1300);
}

TEST_F(FileManagerTest, TheFirstRunMarker) {
    EXPECT_EQ(files.LoadFirst(), 1);
    files.SaveFirst();
    EXPECT_EQ(files.LoadFirst(), 0);
    const std::vector<uint8_t> one = {1, 0, 0, 0};
    EXPECT_EQ(ReadAll(data + CFileManager::FIRST_RUN_FILE), one);
}

TEST_F(FileManagerTest, DeletesRemoveOnlyTheirFileInsideTheFolder) {
    files.DeleteSaveFile();  // nothing there: nothing happens
    for (const char* name : {"data", "zerqua", "other", "keep"}) WriteAll(data + name, {1});
    WriteAll(folder + "outside", {1});
    files.DeleteSaveFile();
    files.Delete();
    files.DeleteSaveFile("other");
    files.DeleteSaveFile("../outside");
    files.DeleteSaveFile("");
    files.DeleteSaveFile(nullptr);
    files.DeleteSaveFile("missing");
    EXPECT_FALSE(Exists(data + "data"));
    EXPECT_FALSE(Exists(data + "zerqua"));
    EXPECT_FALSE(Exists(data + "other"));
    EXPECT_TRUE(Exists(data + "keep"));
    EXPECT_TRUE(Exists(folder + "outside"));
}

TEST_F(FileManagerTest, DownloadGoesIntoTheDataFolderAndAlwaysAnswersOne) {
    std::vector<std::string> asked;
    bool succeed = true;
    pf::SetDownloader([&](const std::string& url, const std::string& path, std::string* error) {
        asked.push_back(url + " " + path);
        if (!succeed) *error = "refused";
        return succeed;
    });
    EXPECT_EQ(files.DownloadUrl("https://example.test/a.png", "pic_my.png"), 1);
    succeed = false;
    EXPECT_EQ(files.DownloadUrl("https://example.test/b.png", "pic_opp.png"), 1);
    EXPECT_EQ(files.DownloadUrl("https://example.test/c", "../escape"), 1);
    EXPECT_EQ(files.DownloadUrl(nullptr, "x"), 1);
    const std::vector<std::string> expected = {
        "https://example.test/a.png " + data + "pic_my.png",
        "https://example.test/b.png " + data + "pic_opp.png",
    };
    EXPECT_EQ(asked, expected);
    pf::SetDownloader(nullptr);
    EXPECT_EQ(files.DownloadUrl("https://example.test/a.png", "x"), 1);
}

// The app's own start-up reads the language before the save, so an English player's progress
// comes back after quitting.
class RestartTest : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
    }
    void TearDown() override {
        Quit();
        RecordEnv::TearDown();
    }
    void Start(const char* language) {
        pf::Host::get().provide("PhoneInfoEng", "()[B",
                                [language](const auto&) { return pf::HostValue::Bytes(language); });
        frame = MainFrame::create();
        ASSERT_NE(frame, nullptr);
        frame->retain();
    }
    void Quit() {
        MainFrame::Shutdown();
        pf::SafeRelease(frame);
        ResetGlobals();
    }
    MainFrame* frame = nullptr;
};

TEST_F(RestartTest, EnglishProgressAndCoinsSurviveQuittingAndRestarting) {
    Start("en;");
    ASSERT_FALSE(g_Korean);
    g_CurPlaySlot = 17;
    g_Coin = 345;
    g_GameOption[0] = 0;
    g_FileManager->SaveData();
    Quit();

    Start("en;");
    EXPECT_EQ(g_CurPlaySlot, 17);
    EXPECT_EQ(g_Coin, 345);
    EXPECT_EQ(g_GameOption[0], 0);
    Quit();

    // On a Korean phone the server holds them: only the options come back.
    Start("ko;");
    EXPECT_EQ(g_CurPlaySlot, 0);
    EXPECT_EQ(g_Coin, 0);
    EXPECT_EQ(g_GameOption[0], 0);
}

// A save that fails tells the player, in their language, through the host's toast: once for a
// run of failures.
TEST_F(RestartTest, AFailedSaveIsToldToThePlayerInTheirLanguage) {
    struct Case {
        const char* language;
        const char* toast;
    };
    const Case cases[] = {{"en;", "Progress could not be saved."},
                          {"ko;", "진행 상황을 저장하지 못했습니다."}};
    WriteAll(folder + "plain", {0});
    for (const Case& c : cases) {
        std::vector<std::string> toasts;
        Start(c.language);
        pf::Host::get().provide("ShowToast", "([B)V", [&toasts](const auto& args) {
            toasts.push_back(args.at(0).bytes);
            return pf::HostValue::Void();
        });
        pf::FileUtils::get().setWritablePath(folder + "plain/data/");
        g_FileManager->SaveData();
        g_FileManager->SaveData();
        EXPECT_EQ(toasts, std::vector<std::string>{c.toast}) << c.language;
        Quit();
        pf::FileUtils::get().setWritablePath(folder + "data/");
    }
}

}  // namespace
