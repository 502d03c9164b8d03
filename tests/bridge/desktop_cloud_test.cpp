// The desktop host's cloud: the slot folder (names kept inside it, whole-file replacement, the
// size limit), the host's answers and their timing, the failing and offline settings as the
// player meets them, and the menu that starts an upload or a load.
#include "backends/host/desktop_cloud.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/host/desktop_host.h"
#include "bridge/native_callbacks.h"
#include "bridge_env.h"

namespace {

using Status = pf::CloudFolder::Status;

// Gives "" for a missing file as well as for an empty one, so a test that must tell them apart
// looks at Entries() or at the status of a read.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is a temporary, closed at the end of the statement,
// so the bytes can be read back on the next line.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists every name but the two dot entries, hidden files included, so a leftover temporary file
// would show up. A folder that does not exist gives an empty list, the same as an empty folder.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(dir);
    }
    // readdir promises no order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Checks the name rule twice: first on ValidSlotName alone, then through write and read, which
// must refuse the same names by themselves. The folder listings at the end show that no refused
// name left a file, either in the cloud folder or beside it.
TEST(CloudFolderTest, SlotNamesCannotLeaveTheFolder) {
    const char* good[] = {"data", "uploadInfo", "end_download", "none", "a-1", "Z"};
    for (const char* name : good) EXPECT_TRUE(pf::CloudFolder::ValidSlotName(name)) << name;
    // These are std::string rather than char pointers so that the name with a zero byte keeps its
    // full length of 5; as a C string it would shrink to "da", a valid name. The last entry is one
    // character over the limit, and the check after the loop shows that a name of exactly the
    // limit is accepted.
    const std::string bad[] = {"",
                               ".",
                               "..",
                               "../data",
                               "a/b",
                               "/etc/passwd",
                               ".data.tmp-123456",
                               "data ",
                               "a\\b",
                               "데이터",
                               std::string("da\0ta", 5),
                               std::string(pf::CloudFolder::SLOT_NAME_MAX + 1, 'a')};
    for (const std::string& name : bad)
        EXPECT_FALSE(pf::CloudFolder::ValidSlotName(name)) << '"' << name << '"';
    EXPECT_TRUE(pf::CloudFolder::ValidSlotName(std::string(pf::CloudFolder::SLOT_NAME_MAX, 'a')));

    const std::string root = testenv::MakeTempDir();
    const pf::CloudFolder cloud(root + "cloud");
    std::string text, why;
    // One good write first, so that the folder exists and the refusals below cannot be put down to
    // a missing folder.
    ASSERT_EQ(cloud.write("data", "1;", &why), Status::kOk) << why;
    for (const std::string& name : bad) {
        EXPECT_EQ(cloud.write(name, "x", &why), Status::kFailed) << name;
        EXPECT_EQ(cloud.read(name, &text, &why), Status::kFailed) << name;
    }
    EXPECT_EQ(Entries(root), std::vector<std::string>{"cloud"}) << "nothing written beside it";
    EXPECT_EQ(Entries(root + "cloud"), std::vector<std::string>{"data"});
}

// Follows one folder through its states: absent, made by the first write, slots replaced, a text
// over the limit refused, then contents that write() would not have produced. The steps build on
// each other, so their order matters.
TEST(CloudFolderTest, ASlotIsOneFileWithExactlyItsTextReplacedWhole) {
    const std::string root = testenv::MakeTempDir();
    // None of a, b and cloud exist yet; the first write has to make the whole chain.
    const std::string folder = root + "a/b/cloud/";
    const pf::CloudFolder cloud(folder);
    // The text starts as "stale" to show that a read which finds nothing clears the output instead
    // of leaving the caller with old data.
    std::string text = "stale", why;
    EXPECT_EQ(cloud.read("data", &text, &why), Status::kMissing) << "no folder yet";
    EXPECT_EQ(text, "");

    ASSERT_EQ(cloud.write("data", "1;2;3;", &why), Status::kOk) << why;
    // An empty text still makes a file. The read further down returns kOk with "", where a slot
    // that was never written returns kMissing.
    ASSERT_EQ(cloud.write("uploadInfo", "", &why), Status::kOk) << why;
    EXPECT_EQ(ReadFile(folder + "data"), "1;2;3;");
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"data", "uploadInfo"})) << "no leftovers";
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask keeps only the permission bits of st_mode; 0700 leaves the folder open to its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the player's saves are the player's";

    EXPECT_EQ(cloud.read("uploadInfo", &text, &why), Status::kOk);
    EXPECT_EQ(text, "") << "an empty slot exists";
    // The limit is inclusive: a text of exactly SLOT_MAX_BYTES is written and read back, and one
    // byte more is refused before the old contents are touched.
    const std::string full(pf::CloudFolder::SLOT_MAX_BYTES, 'f');
    ASSERT_EQ(cloud.write("data", full, &why), Status::kOk);
    EXPECT_EQ(cloud.read("data", &text, &why), Status::kOk);
    EXPECT_EQ(text, full);
    EXPECT_EQ(cloud.write("data", full + "f", &why), Status::kFailed);
    EXPECT_EQ(ReadFile(folder + "data"), full) << "a refused text leaves the slot as it was";

    // Put there by someone else: the cloud is outside input.
    WriteFile(folder + "data", full + "ff");
    // The file is two bytes over the limit, so the read has to check the size itself and cannot
    // count on write() having done so. It fails with an empty text rather than a shortened one.
    EXPECT_EQ(cloud.read("data", &text, &why), Status::kFailed);
    EXPECT_EQ(text, "");
    mkdir((folder + "end_download").c_str(), 0700);
    EXPECT_EQ(cloud.read("end_download", &text, &why), Status::kFailed) << "a folder, not a slot";
}

// A plain file stands where the parent folder should be, so no directory can be made below it. The
// write must report this as kFailed with a reason, which the player-facing code can treat like any
// other failure.
TEST(CloudFolderTest, AFolderThatCannotBeMadeFailsTheWrite) {
    const std::string root = testenv::MakeTempDir();
    WriteFile(root + "file", "");
    const pf::CloudFolder cloud(root + "file/cloud");
    std::string why;
    EXPECT_EQ(cloud.write("data", "1;", &why), Status::kFailed);
    EXPECT_FALSE(why.empty());
}

TEST(CloudModeTest, Settings) {
    // Starts at kFail so that the first accepted word has to change it; each later word also
    // differs from the mode before it.
    pf::CloudMode mode = pf::CloudMode::kFail;
    EXPECT_TRUE(pf::ParseCloudMode("on", &mode));
    EXPECT_EQ(mode, pf::CloudMode::kWorking);
    EXPECT_TRUE(pf::ParseCloudMode("offline", &mode));
    EXPECT_EQ(mode, pf::CloudMode::kOffline);
    EXPECT_TRUE(pf::ParseCloudMode("fail", &mode));
    EXPECT_EQ(mode, pf::CloudMode::kFail);
    // Words must match exactly: no other case, no shortened form and no trailing space.
    for (const char* bad : {"", "Fail", "off", "offline "})
        EXPECT_FALSE(pf::ParseCloudMode(bad, &mode)) << bad;
}

// The bridge over the desktop host with a cloud folder of the test's own.
class DesktopCloudTest : public bridgetest::BridgeEnv {
protected:
    // Also called by hand in the middle of a test, so it rebuilds the settings from their defaults
    // and empties the records. Without that, a failing or offline mode from one round would carry
    // over into the next.
    void SetUp() override {
        BridgeEnv::SetUp();
        cloudFolder = folder + "cloud/";
        settings = pf::DesktopHostSettings();
        settings.language = "en";
        settings.playerNick = "Mira";
        pf::DesktopHostCallbacks& c = settings.callbacks;
        c.SendGooglInfo = [](const std::string& id, const std::string& name) {
            Native_SendGooglInfo(id.data(), static_cast<int>(id.size()), name.data(),
                                 static_cast<int>(name.size()));
        };
        c.SendConnectError = Native_SendConnectError;
        c.DialogMess = Native_DialogMess;
        pf::DesktopCloudSettings& cloud = settings.cloud;
        cloud.folder = cloudFolder;
        // Notes the answer with the clock's time before passing it to the bridge, so the tests can
        // check both what the host said and what the bridge made of it.
        cloud.SendSaveResult = [this](int result) {
            results.push_back({pf::NowMilliseconds(), result});
            Native_SendSaveResult(result);
        };
        cloud.SendLoadResult = [this](int result, const std::string& text) {
            results.push_back({pf::NowMilliseconds(), result});
            Native_SendLoadResult(result, text.data(), static_cast<int>(text.size()));
        };
        cloud.LoadUploadInfo = Native_LoadUploadInfo;
        cloud.GetProcState = Native_GetProcState;
        results.clear();
        toasts.clear();
    }
    // Starts a phone whose writable folder is `data` (under the test's folder), English unless
    // told, with this progress saved.
    void StartPhone(const std::string& data, int stage, int coins, bool korean = false) {
        settings.language = korean ? "ko" : "en";
        // Set before Start(), so the app starts up on this phone's own folder. The cloud folder
        // does not depend on `data`, which is how several phones come to share it.
        pf::FileUtils::get().setWritablePath(folder + data + "/");
        mkdir((folder + data).c_str(), 0700);
        pf::InstallDesktopHost(settings);
        // Every toast the player is shown, in order, as well as on the host's screen.
        pf::Host::get().provide("ShowToast", "([B)V", [this](const std::vector<pf::HostValue>& a) {
            // Takes the place of the desktop host's own ShowToast, so it has to come after
            // InstallDesktopHost and has to pass the text on to the screen itself.
            toasts.push_back(a[0].bytes);
            Screen().showToast(a[0].bytes, pf::NowMilliseconds());
            return pf::HostValue::Void();
        });
        Start();
        // The progress is set only after Start(), when g_FileManager is there to save it. The
        // title state comes last because the host offers no menu during the boot screen.
        g_CurPlaySlot = stage;
        g_Coin = coins;
        g_FileManager->SaveData();
        g_ProcState = PROC_TITLE;
    }
    std::string SaveFile() const {
        return ReadFile(pf::FileUtils::get().writablePath() + CFileManager::SAVE_FILE);
    }
    pf::HostScreen& Screen() { return pf::DesktopHostScreen(); }
    // Frames until the next toast (at most `limit`); the toast, or "" with none.
    std::string NextToast(int limit = 1500) {
        // Only toasts shown after this point count. If several arrive in the same frame, the first
        // of them is returned and the rest stay in `toasts`.
        const size_t seenToasts = toasts.size();
        for (int i = 0; i < limit && toasts.size() == seenToasts; ++i) Frame();
        return toasts.size() > seenToasts ? toasts[seenToasts] : "";
    }
    // Frames until the host's dialog opens; false when it did not within `limit`.
    bool DialogWithin(int limit) {
        for (int i = 0; i < limit && !Screen().dialogOpen(); ++i) Frame();
        return Screen().dialogOpen();
    }
    // Upload as the player does it: the menu, its dialog, yes; then until the answer's toast.
    std::string Upload() {
        // The answer may be a failure: the function returns whichever toast comes next, and the
        // caller compares it. Dialog kind 2 is the upload question and 1 is the yes.
        EXPECT_TRUE(Screen().chooseMenu(pf::HostScreen::MenuItem::kUpload));
        EXPECT_TRUE(Screen().dialogOpen());
        EXPECT_EQ(Screen().dialogKind(), 2);
        EXPECT_TRUE(Screen().answerDialog(1));
        return NextToast();
    }

    struct Result {
        int64_t at;
        int result;
    };
    std::string cloudFolder;
    pf::DesktopHostSettings settings;
    std::vector<Result> results;
    std::vector<std::string> toasts;
};

// Calls the host table directly, without starting the app. The cases run in order on one folder:
// the first load finds nothing and answers 2, the save makes the slot and answers 1, the second
// load then answers 1, and the two names that point outside the folder answer 0.
TEST_F(DesktopCloudTest, TheHostAnswersWithinHalfASecondAndTwoForAMissingSlot) {
    pf::InstallDesktopHost(settings);
    pf::Host& host = pf::Host::get();
    struct Case {
        const char* call;
        std::vector<pf::HostValue> args;
        int result;
    };
    const Case cases[] = {
        {"LoadGoogle", {pf::HostValue::Bytes("data")}, 2},
        {"SaveGoogle", {pf::HostValue::Bytes("data"), pf::HostValue::Bytes("1;2;")}, 1},
        {"LoadGoogle", {pf::HostValue::Bytes("data")}, 1},
        {"SaveGoogle", {pf::HostValue::Bytes("../data"), pf::HostValue::Bytes("1;")}, 0},
        {"LoadGoogle", {pf::HostValue::Bytes("../../etc/passwd")}, 0},
    };
    for (const Case& c : cases) {
        results.clear();
        const int64_t start = pf::NowMilliseconds();
        // The signature follows from the number of arguments: a save passes name and text, a load
        // only the name.
        host.call(c.call, c.args.size() == 2 ? "([B[B)I" : "([B)V", c.args);
        // The clock moves 10 ms a step, so the callbacks run for the last time 290 ms after the
        // call; an answer has to be posted by then for the size check below to pass.
        for (int i = 0; i < 30 && results.empty(); ++i) {
            host.runCallbacks();
            pf::AdvanceVirtualMilliseconds(10);
        }
        ASSERT_EQ(results.size(), 1u) << c.call;
        EXPECT_EQ(results[0].result, c.result) << c.call << " " << c.args[0].bytes;
        EXPECT_LE(results[0].at - start, 500);
    }
    EXPECT_EQ(Entries(cloudFolder), std::vector<std::string>{"data"});
    EXPECT_EQ(ReadFile(cloudFolder + "data"), "1;2;");
}

// One phone uploads stage 37 with 1234 coins, then two others load it. The stage becomes the
// higher of the two, so 0 turns into 37 while 100 stays 100; the coins are taken from the cloud in
// both cases, even over phone-c's own 5.
TEST_F(DesktopCloudTest, TwoPhonesOfOnePlayerShareTheCloudAndTheHigherStageStays) {
    StartPhone("phone-a", 37, 1234);
    EXPECT_EQ(Upload(), "Save Success!");
    // The fourth field is the stage and the fifth the coins, as StartPhone set them.
    EXPECT_EQ(ReadFile(cloudFolder + "data"), std::to_string(HINT_START) + ";0;0;37;1234;1;1;");
    // rfind with position 0 can only match at the very start, so this checks the prefix "1;" and
    // leaves the rest of the text open.
    EXPECT_EQ(ReadFile(cloudFolder + "uploadInfo").rfind("1;", 0), 0u);
    Quit();

    struct Case {
        const char* phone;
        int stage, coins;
        int stageAfter;
    } cases[] = {{"phone-b", 0, 0, 37}, {"phone-c", 100, 5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        StartPhone(c.phone, c.stage, c.coins);
        const std::string before = SaveFile();
        ASSERT_TRUE(Screen().chooseMenu(pf::HostScreen::MenuItem::kLoad));
        ASSERT_TRUE(DialogWithin(1500));
        EXPECT_EQ(Screen().dialogKind(), 3);
        EXPECT_EQ(Screen().dialogTitle(), "Do you want to load?");
        EXPECT_EQ(SaveFile(), before) << "asked before anything is loaded";
        EXPECT_TRUE(Screen().answerDialog(1));
        EXPECT_EQ(NextToast(), "Load Success!");
        EXPECT_EQ(g_CurPlaySlot, c.stageAfter);
        EXPECT_EQ(g_Coin, 1234);
        // Wipes the values in memory, so that what LoadData() brings back can only have come from
        // the save file.
        g_CurPlaySlot = g_Coin = 0;
        g_FileManager->LoadData();
        EXPECT_EQ(g_CurPlaySlot, c.stageAfter) << "in the save file";
        EXPECT_EQ(g_Coin, 1234);
        Quit();
    }
}

TEST_F(DesktopCloudTest, NoLoadingWithoutTheDateAndNoAnswerLoadsNothing) {
    StartPhone("phone-a", 3, 30);
    ASSERT_TRUE(Screen().chooseMenu(pf::HostScreen::MenuItem::kLoad));
    // Stops at the first new toast, yet both are expected right after it: they are shown within
    // the same frame.
    NextToast();
    EXPECT_EQ(toasts, (std::vector<std::string>{"NO SAVE FILE",
                                                "There are no files stored in the cloud."}));
    EXPECT_FALSE(Screen().dialogOpen());
    Quit();

    // An upload, then another phone that says no to the question.
    StartPhone("phone-a", 3, 30);
    EXPECT_EQ(Upload(), "Save Success!");
    Quit();
    StartPhone("phone-b", 9, 90);
    const std::string before = SaveFile();
    Screen().chooseMenu(pf::HostScreen::MenuItem::kLoad);
    ASSERT_TRUE(DialogWithin(1500));
    Screen().answerDialog(0);
    // Leaves time for a load that was wrongly started to finish, so the checks below would catch
    // it.
    Frames(100);
    EXPECT_EQ(g_Coin, 90);
    EXPECT_EQ(SaveFile(), before);
    EXPECT_FALSE(jni->cloudBusy);
}

// Each round makes a good record with a working cloud, then starts a second phone with the broken
// mode. Neither the cloud's record nor the phone's own save may change, and the bridge must end
// with an empty queue and not busy, ready for another try.
TEST_F(DesktopCloudTest, FailingAndOfflineCloudsLoseNothing) {
    struct Case {
        pf::CloudMode mode;
        const char* uploadToast;
        const char* loadToast;
    } cases[] = {
        {pf::CloudMode::kFail, "Save Fail! try again!", "Load Fail! Try Again!"},
        {pf::CloudMode::kOffline, "Please Check Your Network", "Please Check Your Network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The fixture is rebuilt by hand so each round starts with empty records and a working
        // cloud; the upload that makes the record relies on that.
        TearDown();
        SetUp();
        // A record in the cloud from an earlier, working upload.
        StartPhone("phone-a", 50, 500);
        ASSERT_EQ(Upload(), "Save Success!");
        Quit();
        const std::string record = ReadFile(cloudFolder + "data");

        // Takes effect with the InstallDesktopHost call inside StartPhone, not at once.
        settings.cloud.mode = c.mode;
        StartPhone("phone-b", 7, 70);
        const std::string save = SaveFile();
        EXPECT_EQ(Upload(), c.uploadToast);
        Frames(100);
        EXPECT_EQ(ReadFile(cloudFolder + "data"), record) << "the cloud copy is kept";
        EXPECT_FALSE(jni->cloudBusy) << "the screen is not left dimmed";

        ASSERT_TRUE(Screen().chooseMenu(pf::HostScreen::MenuItem::kLoad));
        EXPECT_EQ(NextToast(), c.loadToast);
        // The failure comes before the question: without the upload's details there is nothing to
        // ask the player about.
        EXPECT_FALSE(Screen().dialogOpen());
        Frames(100);
        EXPECT_EQ(g_CurPlaySlot, 7);
        EXPECT_EQ(g_Coin, 70);
        EXPECT_EQ(SaveFile(), save) << "the local save is unchanged";
        EXPECT_EQ(jni->queueCount, 0);
        Quit();
    }
}

// Steps through what the bridge does with an answer of 3: it turns the queued save into a
// reconnection, asks for the sign-in a second time, and on failure drops the operation with a
// toast and a message to the current screen.
TEST_F(DesktopCloudTest, AnOfflineCloudAnswersThreeAndTheReconnectionFails) {
    settings.cloud.mode = pf::CloudMode::kOffline;
    StartPhone("phone-a", 1, 1);
    // Called directly, which skips the menu and its dialog.
    jni->SaveData();
    for (int i = 0; i < 1000 && results.empty(); ++i) Frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, 3);
    // The loop above stops in the very frame the answer arrived, so the queue is seen while the
    // reconnection is still under way.
    EXPECT_EQ(jni->queueState[0], CJniCtrl::OP_RECONNECTING);
    EXPECT_EQ(Calls("googleConnect ()V"), 2) << "the sign-in, then the reconnection";
    EXPECT_EQ(NextToast(), "Please Check Your Network");
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_EQ(process->messages.back().a, MESS_BRIDGE_NETWORK_ERROR);
    // Ten seconds at 30 frames a second, during which a repeated save would add a second result.
    Frames(300);
    EXPECT_EQ(results.size(), 1u) << "nothing is tried again";
}

TEST_F(DesktopCloudTest, TheMenuWaitsForTheBootScreenToEndAndUploadAsksFirst) {
    StartPhone("phone-a", 1, 1, true);
    // StartPhone ends in the title state, so the boot screen has to be put back to see the menu
    // withheld.
    g_ProcState = PROC_LOGO;
    EXPECT_FALSE(Screen().menuOffered());
    EXPECT_FALSE(Screen().chooseMenu(pf::HostScreen::MenuItem::kUpload));
    g_ProcState = PROC_TITLE;
    ASSERT_TRUE(Screen().chooseMenu(pf::HostScreen::MenuItem::kUpload));
    EXPECT_EQ(Screen().dialogTitle(), "클라우드에 업로드할까요?");
    Screen().answerDialog(0);
    Frames(300);
    EXPECT_EQ(Calls("SaveGoogle ([B[B)I"), 0) << "no upload without a yes";
    // Holds whether or not the folder was ever made, since Entries() gives an empty list for a
    // missing one.
    EXPECT_TRUE(Entries(cloudFolder).empty());
}

}  // namespace
