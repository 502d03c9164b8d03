// The start-up check of the resource folder: each way a file can be broken is named with the
// file, and the programs stop with their own exit code before drawing anything.
#include "shell/resource_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/record_env.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuilt = std::string(TAMBLE_BINARY_DIR) + "/res";
const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";
const std::string kSim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int RunProgram(const std::string& command, std::string* err) {
    const std::string errPath = testenv::MakeTempDir() + "err.txt";
    const int status = system((command + " >/dev/null 2>" + errPath).c_str());
    *err = ReadAll(errPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A copy of the built folder with one file spoilt.
struct Spoil {
    const char* name;
    const char* file;  // relative to the folder
    void (*spoil)(const std::string& path);
    const char* why;  // a word of the fault
};

const Spoil kSpoils[] = {
    {"missing sound", "sound/coin.mp3", [](const std::string& p) { fs::remove(p); }, "is missing"},
    {"truncated .ani", "ui2.ani", [](const std::string& p) { fs::resize_file(p, 100); },
     "cut short"},
    {"random .ani", "lobby.ani",
     [](const std::string& p) {
         std::string bytes = ReadAll(p);
         uint32_t x = 12345;
         for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
         Write(p, bytes);
     },
     "lobby.ani"},
    {"half .fnt", "fonts/JejuGothic.fnt",
     [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }, "cut short"},
    {"empty .ttf", "fonts/default.ttf", [](const std::string& p) { fs::resize_file(p, 0); },
     "is empty"},
    {"broken map", "map/150.map", [](const std::string& p) { Write(p, "not a map"); }, "stage map"},
    {"truncated picture", "help3_e.png",
     [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 40); }, "cut short"},
};

class ResourceCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_regular_file(kBuilt + "/map/300.map")) << "build the assets first";
        folder = testenv::MakeTempDir() + "res";
        fs::copy(kBuilt, folder, fs::copy_options::recursive);
    }
    std::string folder;
};

TEST_F(ResourceCheck, TheBuiltFolderIsWhole) {
    EXPECT_EQ(FindResourceFault(folder), "");
    EXPECT_EQ(FindStageMapFault(folder, 300), "");
}

TEST_F(ResourceCheck, EachBrokenFileIsNamedAndStopsTheGame) {
    for (const Spoil& s : kSpoils) {
        SCOPED_TRACE(s.name);
        const std::string res = testenv::MakeTempDir() + "res";
        fs::copy(folder, res, fs::copy_options::recursive);
        const std::string path = res + "/" + s.file;
        s.spoil(path);
        const std::string fault = FindResourceFault(res);
        EXPECT_NE(fault.find(path), std::string::npos) << fault;
        EXPECT_NE(fault.find(s.why), std::string::npos) << fault;

        std::string err;
        EXPECT_EQ(RunProgram(kGame + " --headless --frames 2 --res " + res, &err),
                  kBrokenResourcesExit);
        EXPECT_NE(err.find("tamble: " + path), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

TEST_F(ResourceCheck, AnEmptyOrAbsentFolderIsNamed) {
    const std::string empty = testenv::MakeTempDir();
    EXPECT_NE(FindResourceFault(empty).find("logo.png is missing"), std::string::npos);
    EXPECT_NE(FindResourceFault(empty + "nothing").find("no resource folder"), std::string::npos);
}

TEST_F(ResourceCheck, TheSimulatorChecksTheMapItPlays) {
    Write(folder + "/map/7.map", "");
    std::string err;
    EXPECT_EQ(RunProgram(kSim + " --stage 7 --res " + folder, &err), kBrokenResourcesExit);
    EXPECT_NE(err.find(folder + "/map/7.map is empty"), std::string::npos) << err;
    EXPECT_EQ(RunProgram(kSim + " --stage 8 --res " + folder, &err), 0) << err;
}

}  // namespace
