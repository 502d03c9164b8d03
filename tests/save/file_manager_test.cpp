// The local save: the language-dependent layout of "blck2", short files, a write that fails
// half-way, the first-run marker, deletes, downloads, and progress across a restart.
#include "save/file_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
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
#include "support/record_env.h"
#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    return bytes;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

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

    CFileManager files;
    std::string folder;
    std::string data;
};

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

}  // namespace
