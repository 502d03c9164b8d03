// Cloud save slots in whole headless runs: one writable folder uploads, others sharing its
// cloud folder load after the dated question, and the failing and offline settings lose
// nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "platform/image.h"
#include "support/record_env.h"

namespace {

// Runs the game program as a child process and judges cloud saving by its log, its local save
// file, the cloud folder and a screenshot. Each fixture test has its own temporary folder, in
// which every phone is a subfolder and all phones share one cloud folder. The flow is to write a
// save, run the game with a script of frame-numbered events, then read back what the run left. An
// upload has to come first, because the load checks compare against the record it puts in the
// cloud folder.
const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";

// A file that cannot be opened gives an empty string, so callers that need content check for it.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The -1 values mean that no save of the right size was read, which no stage or coin count written
// here can be mistaken for.
struct Progress {
    int stage = -1, coins = -1;
};

// The English save file: three option bytes, then the stage and the coins, little-endian.
void WriteSave(const std::string& dir, int stage, int coins) {
    // The result is ignored, so a folder that already exists is simply reused.
    mkdir(dir.c_str(), 0700);
    std::string bytes = {1, 1, 1};
    // The order matters, since ReadSave takes the stage at offset 3 and the coins at offset 7.
    // Coins of 1234 are 0x04D2 and become the bytes D2 04 00 00.
    for (int value : {stage, coins})
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // game run opens it.
    std::ofstream(dir + "/blck2", std::ios::binary) << bytes;
}

Progress ReadSave(const std::string& dir) {
    const std::string bytes = ReadAll(dir + "/blck2");
    Progress p;
    // Three option bytes and two four-byte numbers make 11; another size, or a missing file,
    // returns -1 for both values.
    if (bytes.size() != 11) return p;
    auto at = [&](int offset) {
        uint32_t v = 0;
        // The cast to uint8_t keeps a byte such as D2 from being sign-extended, which would set
        // all the higher bits of the number.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
        return static_cast<int>(v);
    };
    p.stage = at(3);
    p.coins = at(7);
    return p;
}

class CloudRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Paths are built by plain joining, so this folder name has to end in a slash.
        dir = testenv::MakeTempDir();
        cloud = dir + "cloud";
    }
    // A headless English run on the writable folder `data` with this script; its log.
    std::string Run(const std::string& data, const std::string& script, int frames,
                    const std::string& env = "TAMBLE_CLOUD=on", const std::string& extra = "") {
        const std::string input = dir + data + ".txt", log = dir + data + ".log";
        std::ofstream(input) << script;
        // Without this, a run that wrote no log could be judged by an earlier run's.
        remove(log.c_str());
        const std::string command =
            env + " " + kGame + " --headless --lang en --screen 270x480 --verbose --frames " +
            std::to_string(frames) + " --data " + dir + data + " --cloud " + cloud + " --input " +
            input + " --log " + log + " " + extra + " 2>/dev/null";
        // EXPECT is used because gtest's ASSERT macros return void and cannot stand in a function
        // that returns a string.
        EXPECT_EQ(system(command.c_str()), 0) << command;
        return ReadAll(log);
    }
    std::string dir, cloud;
};

// Upload from the lobby: the host's menu item, then yes to the host's question.
const char kUpload[] = "110 host cloud-upload\n112 dialog yes\n";
// Load: the menu item; the dated question is up by frame 420 (sign-in, its wait, the answer).
const char kLoad[] = "110 host cloud-load\n420 dialog yes\n";

// One upload of stage 37 and 1234 coins is loaded by two phones. The one at stage 0 rises to 37
// and the one at stage 100 stays there, yet both end with 1234 coins: the stage is the higher of
// the two, while the coins come from the cloud even over a local 9.
TEST_F(CloudRun, ProgressTravelsBetweenWritableFoldersAndTheHigherStageStays) {
    WriteSave(dir + "phone-a", 37, 1234);
    const std::string upload = Run("phone-a", kUpload, 450);
    EXPECT_NE(upload.find("toast: Save Success!"), std::string::npos) << upload;
    // A new player's three hints travel with the progress.
    EXPECT_EQ(ReadAll(cloud + "/data"), "3;0;0;37;1234;1;1;");

    struct Case {
        const char* phone;
        int stage, coins;
        int stageAfter;
    } cases[] = {{"phone-b", 0, 0, 37}, {"phone-c", 100, 9, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        WriteSave(dir + c.phone, c.stage, c.coins);
        const std::string shot = dir + c.phone + ".png";
        // Frame 419 is the last one before the script answers at 420, so the shot catches the
        // question still open.
        const std::string log = Run(c.phone, kLoad, 470, "TAMBLE_CLOUD=on", "--shot 419:" + shot);
        // The question, with the upload's date, comes before anything is loaded.
        const size_t asked = log.find("host: dialog 3: Do you want to load? / ");
        const size_t loaded = log.find("cloud: data loaded");
        // These two stop the test on a missing line; otherwise substr below would throw on npos.
        ASSERT_NE(asked, std::string::npos) << log;
        ASSERT_NE(loaded, std::string::npos) << log;
        EXPECT_LT(asked, loaded);
        // Searching from the question onward, the pattern stays within its one line and wants a
        // date and time right up to the line's end.
        EXPECT_TRUE(std::regex_search(log.substr(asked),
                                      std::regex("^[^\n]* / \\d{4}-\\d+-\\d+ \\d+:\\d+\n")));
        EXPECT_NE(log.find("toast: Load Success!"), std::string::npos);
        const Progress after = ReadSave(dir + c.phone);
        EXPECT_EQ(after.stage, c.stageAfter);
        EXPECT_EQ(after.coins, 1234);

        // The question is on screen: the host's light panel in the middle.
        pf::Image image;
        ASSERT_TRUE(pf::LoadImageFile(shot, &image));
        // Four bytes a pixel: in a 270 x 480 shot the middle is x 135, y 240, at byte (240 * 270 +
        // 135) * 4 = 259740.
        const uint8_t* p =
            &image
                 .rgba[(static_cast<size_t>(image.height / 2) * image.width + image.width / 2) * 4];
        EXPECT_GT(p[0] + p[1] + p[2], 3 * 230) << "the dialog's panel";
    }
}

// A working upload first fills the cloud with stage 50. Phones at stage 7 then try both directions
// under each setting, so a wrong load would change the local save and a wrong upload the cloud
// record.
TEST_F(CloudRun, FailingAndOfflineCloudsShowWhyAndLoseNothing) {
    WriteSave(dir + "phone-a", 50, 500);
    Run("phone-a", kUpload, 450);
    const std::string record = ReadAll(cloud + "/data");
    ASSERT_FALSE(record.empty());

    struct Case {
        const char* setting;
        const char* uploadToast;
        const char* loadToast;
        int loadFrame, frames;
    } cases[] = {
        {"fail", "toast: Save Fail! try again!", "toast: Load Fail! Try Again!", 450, 520},
        {"offline", "toast: Please Check Your Network", "toast: Please Check Your Network", 500,
         620},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::string phone = std::string("phone-") + c.setting;
        WriteSave(dir + phone, 7, 70);
        const std::string save = ReadAll(dir + phone + "/blck2");
        const std::string log =
            Run(phone, std::string(kUpload) + std::to_string(c.loadFrame) + " host cloud-load\n",
                c.frames, std::string("TAMBLE_CLOUD=") + c.setting);
        const size_t upload = log.find(c.uploadToast);
        ASSERT_NE(upload, std::string::npos) << log;
        // The search starts after the upload's toast because offline shows the same text twice;
        // from the start, one toast would satisfy both checks.
        EXPECT_NE(log.find(c.loadToast, upload + 1), std::string::npos) << log;
        EXPECT_EQ(log.find("Do you want to load?"), std::string::npos);
        EXPECT_EQ(ReadAll(dir + phone + "/blck2"), save) << "the local save is unchanged";
        EXPECT_EQ(ReadAll(cloud + "/data"), record) << "the cloud copy is kept";
    }
}

TEST_F(CloudRun, AnUnknownCloudSettingStopsTheRun) {
    const std::string command =
        "TAMBLE_CLOUD=sometimes " + kGame + " --headless --frames 2 --data " + dir + "x 2>&1";
    // The command joins standard error to standard output, so the message can be read through the
    // pipe.
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    // Zeroed so that a run printing nothing leaves an empty string to compare.
    char line[256] = {};
    fgets(line, sizeof line, out);
    EXPECT_NE(pclose(out), 0);
    EXPECT_NE(std::string(line).find("cloud is on, fail or offline, not sometimes"),
              std::string::npos)
        << line;
}

}  // namespace
