// Runs tamble-assets and reads what it wrote the way the game does: the same bytes every build,
// every sheet through the renderer's bank with the catalogue's sizes and hot spots, the maps
// as the report lists them, pictures with the touch zones on them, sounds that decode.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "platform/file_utils.h"
#include "platform/image.h"
#include "process_output.h"
#include "render/graphics.h"
#include "save/data_file.h"
#include "sounds.h"
#include "stage_design.h"
#include "support/record_env.h"

namespace {

const std::string kTool = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-assets";

// Returns what system() gives, which is 0 when the tool exits with 0. The shell splits args at
// spaces, so a path passed in must not contain one. Redirecting stderr puts the tool's complaints
// in the test's own output.
int RunTool(const std::string& args) {
    return system((kTool + " " + args + " 2>&1").c_str());
}

std::string Capture(const std::string& args) {
    return CaptureOutput(kTool + " " + args);
}

// Opened in binary so that no byte is translated. A file that cannot be opened reads as an empty
// string, not as an error, so callers that care about absence check for it separately.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under dir, relative names.
void ListFiles(const std::string& dir, const std::string& prefix, std::vector<std::string>* out) {
    // dir and prefix are joined as they stand, so dir must end in a slash. A folder that cannot be
    // opened adds nothing to the list.
    DIR* d = opendir((dir + prefix).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        const std::string rel = prefix + name;
        // Folders are walked into and not listed themselves, so an empty one leaves no trace. An
        // entry that stat cannot read is still listed, as if it were a file.
        if (stat((dir + rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            ListFiles(dir, rel + "/", out);
        else
            out->push_back(rel);
    }
    closedir(d);
}

// The resource folder the build wrote with this same generator.
const std::string kRes = std::string(TAMBLE_BINARY_DIR) + "/res/";

class Generated : public testenv::RecordEnv {
protected:
    // The base class sets up first. A failed ASSERT here keeps the test body from running, so a
    // build without resources gives this one message and not a string of load errors.
    void SetUp() override {
        RecordEnv::SetUp();
        struct stat st;
        ASSERT_EQ(stat((kRes + "image.ani").c_str(), &st), 0)
            << "the build has not run tamble-assets";
        // The sheet and map tests pass names without a folder, such as map/1.map, so the root has
        // to be set before they run.
        pf::FileUtils::get().setResourceRoot(kRes);
    }
    const std::string* res_ = &kRes;
};

TEST_F(Generated, AnotherRunWritesTheSameBytes) {
    const std::string again = testenv::MakeTempDir() + "res/";
    ASSERT_EQ(RunTool("--out " + again), 0);
    std::vector<std::string> first, second;
    ListFiles(*res_, "", &first);
    ListFiles(again, "", &second);
    // readdir promises no order, so both lists are sorted before they are compared. Comparing the
    // names first catches a file that only one run wrote, before any contents are read.
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    ASSERT_EQ(first, second);
    // The comparison sits inside EXPECT_TRUE so that a mismatch prints the file's name and not two
    // binary files.
    for (const std::string& f : first) EXPECT_TRUE(ReadAll(*res_ + f) == ReadAll(again + f)) << f;
}

TEST_F(Generated, TheFolderHoldsEverythingTheGameLoads) {
    // The list is built from the catalogue, so a new sheet, picture or sound is demanded here
    // without a change to this test. A name that both languages load is just checked twice.
    std::vector<std::string> want = {"fonts/JejuGothic.fnt", "fonts/JejuGothic_0.png",
                                     "fonts/default.ttf"};
    for (assets::Lang lang : {assets::Lang::kKorean, assets::Lang::kEnglish})
        for (const auto& s : assets::SheetLoads(lang)) {
            want.push_back(s.name + ".ani");
            want.push_back(s.name + ".png");
        }
    for (const auto& p : assets::Pictures()) want.push_back(p.name + ".png");
    for (const auto& s : assets::Sounds()) want.push_back("sound/" + s.name + ".mp3");
    for (int i = 1; i <= 300; ++i) want.push_back("map/" + std::to_string(i) + ".map");
    for (const std::string& f : want) {
        struct stat st;
        EXPECT_TRUE(stat((*res_ + f).c_str(), &st) == 0 && st.st_size > 0) << f;
    }
    // The default face of the system-font labels is a real TrueType file.
    EXPECT_EQ(ReadAll(*res_ + "fonts/default.ttf").substr(0, 4), std::string("\0\1\0\0", 4));
}

TEST_F(Generated, EverySheetLoadsIntoTheRenderersBankWithTheCataloguesFrames) {
    Graphics g;
    for (assets::Lang lang : {assets::Lang::kKorean, assets::Lang::kEnglish})
        for (const auto& load : assets::SheetLoads(lang)) {
            // The lookup takes a slot and no language, so where a slot has a Korean and an English
            // sheet, both are held to the same frame sizes and hot spots.
            const assets::SheetInfo* info = assets::SheetBySlot(load.slot);
            ASSERT_EQ(g.LoadSprite(load.slot, load.name.c_str()), 1) << load.name;
            for (const auto& f : info->frames) {
                SCOPED_TRACE(load.name + " frame " + std::to_string(f.index) + " " + f.name);
                EXPECT_EQ(g.GetSpriteSizeX(load.slot, f.index), f.w);
                EXPECT_EQ(g.GetSpriteSizeY(load.slot, f.index), f.h);
                EXPECT_EQ(g.GetSpriteCenterX(load.slot, f.index), f.cx);
                EXPECT_EQ(g.GetSpriteCenterY(load.slot, f.index), f.cy);
            }
            // One index past the last frame has to measure 0, which shows that the bank holds no
            // more frames than the catalogue lists.
            EXPECT_EQ(g.GetSpriteSizeX(load.slot, static_cast<int>(info->frames.size())), 0);
        }
}

// The report's lines as column name -> value, by stage.
std::map<int, std::map<std::string, std::string>> ParseReport(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // The first line names the columns, and the later lines are matched to them by position. A
    // column added to the report therefore needs no change here.
    std::getline(in, line);
    std::vector<std::string> columns;
    std::istringstream head(line);
    for (std::string c; head >> c;) columns.push_back(c);
    std::map<int, std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::map<std::string, std::string> row;
        // If a line has fewer fields than the header, the remaining columns stay empty, and
        // std::stoi throws when such a value is converted.
        for (const std::string& c : columns) fields >> row[c];
        // A stage listed twice keeps only its last line, so the map ends up smaller than the
        // report, and the caller's check for 300 rows notices.
        rows[std::stoi(row["stage"])] = row;
    }
    return rows;
}

TEST_F(Generated, EveryMapReadsAsTheReportListsIt) {
    const auto report = ParseReport(Capture("--report"));
    ASSERT_EQ(report.size(), 300u);
    const std::map<int, std::string> itemColumns = {
        {6, "extra"},      {7, "laser_col"}, {8, "laser_row"}, {9, "laser_cross"}, {10, "shield"},
        {11, "deflector"}, {12, "bomb"},     {13, "coin"},     {14, "inert"},      {16, "trap"}};
    for (int stage = 1; stage <= 300; ++stage) {
        SCOPED_TRACE(stage);
        DataFileCtrl file;
        ASSERT_EQ(file.Open(("map/" + std::to_string(stage) + ".map").c_str()), 1);
        int header[21];
        // The file is read strictly in sequence: 21 header ints, then the cells, then the closing
        // ints. One read too many or too few here would shift every value after it.
        for (int& v : header) v = file.ReadInt();
        int blocks = 0, triangles = 0, doubles = 0, blinks = 0, hpMax = 0;
        long hpTotal = 0;
        std::map<int, int> items;
        // header[0] is the row count and each row has nine cells, so a map of 40 rows has 360.
        // Each cell is two shorts and an int, read in that order.
        for (int i = 0; i < header[0] * 9; ++i) {
            assets::StageCell c;
            c.kind = file.ReadShort();
            c.sub = file.ReadShort();
            c.hp = file.ReadInt();
            if (assets::IsBlock(c.kind)) {
                ++blocks;
                // The comparisons add 0 or 1. Every block whose kind is not 1 counts as a
                // triangle, while double and blink depend on sub alone, so one block can count in
                // two columns.
                triangles += c.kind != 1;
                doubles += c.sub == 14;
                blinks += c.sub == 15;
                // The totals use LoadedHp and not the raw hp field, so the report is held to the
                // value that function derives from the cell.
                hpTotal += assets::LoadedHp(c);
                hpMax = std::max(hpMax, assets::LoadedHp(c));
            } else if (c.kind > 0) {
                ++items[c.kind];
            }
        }
        int mode = 0;
        // One int more than there are rows follows the cells, and the loop keeps only the last.
        // With 40 rows it reads 41 ints, and the 41st is the mode.
        for (int i = 0; i <= header[0]; ++i) mode = file.ReadInt();
        const auto& row = report.at(stage);
        EXPECT_EQ(std::stoi(row.at("rows")), header[0]);
        EXPECT_EQ(std::stoi(row.at("balls")), header[6]);
        EXPECT_EQ(std::stoi(row.at("target")), header[8]);
        EXPECT_EQ(std::stoi(row.at("mode")), mode);
        EXPECT_EQ(std::stoi(row.at("blocks")), blocks);
        EXPECT_EQ(std::stoi(row.at("triangles")), triangles);
        EXPECT_EQ(std::stoi(row.at("double")), doubles);
        EXPECT_EQ(std::stoi(row.at("blink")), blinks);
        EXPECT_EQ(std::stol(row.at("hp_total")), hpTotal);
        EXPECT_EQ(std::stoi(row.at("hp_max")), hpMax);
        // Indexing items gives 0 for a kind the map does not have, so the report must say 0 there
        // too.
        for (const auto& ic : itemColumns)
            EXPECT_EQ(std::stoi(row.at(ic.second)), items[ic.first]) << ic.second;
    }
}

struct Rgba {
    int r, g, b, a;
};
Rgba At(const pf::Image& img, int x, int y) {
    // Pixels are stored row by row, four bytes each. Nothing checks the range, so x and y must lie
    // inside the image.
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
// An integer brightness from 0 to 255, with green weighted most and blue least. Pure red gives 765
// / 10 = 76.
int Luma(Rgba c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

TEST_F(Generated, HelpPagesShowTheCloseMarkAndThePageDotsOnTheirZones) {
    namespace z = assets::zones;
    for (const char* lang : {"k", "e"})
        for (int page = 0; page < 4; ++page) {
            const std::string name = std::string("help") + std::to_string(page + 1) + "_" + lang;
            pf::Image img;
            ASSERT_TRUE(pf::LoadImageFile(*res_ + name + ".png", &img)) << name;
            ASSERT_EQ(img.width, 640);
            ASSERT_EQ(img.height, 1138);
            // Sampled 12 pixels above the middle of the touch zone, so moving the mark within its
            // zone can fail this test.
            const Rgba close = At(img, z::kHelpClose.x + z::kHelpClose.w / 2,
                                  z::kHelpClose.y + z::kHelpClose.h / 2 - 12);
            EXPECT_EQ(close.a, 255) << name;
            EXPECT_GT(close.r, close.b + 60) << name;  // a coral mark
            for (int k = 0; k < 4; ++k) {
                const assets::Rect zone = z::HelpDot(k);
                const Rgba dot = At(img, zone.x + zone.w / 2, zone.y + zone.h / 2);
                if (k == page) {
                    // The limits leave a gap from 150 to 180, so a dot of middling brightness
                    // fails whether or not it is the current one.
                    EXPECT_LT(Luma(dot), 150) << name << " dot " << k;  // the current page
                } else {
                    EXPECT_GT(Luma(dot), 180) << name << " dot " << k;
                }
            }
            // The dimmed lobby shows around the card, and below it the player's id in white on
            // no more than the card's faint shadow.
            EXPECT_EQ(At(img, 8, 500).a, 0) << name;
            EXPECT_LT(At(img, 320, TitleZones::HELP_ID_Y - 8).a, 100) << name;
        }
}

TEST_F(Generated, TheGameBackgroundShowsTheBoardAndTheLaunchRail) {
    namespace z = assets::zones;
    pf::Image img;
    ASSERT_TRUE(pf::LoadImageFile(*res_ + "bg_game.png", &img));
    // The frame is sampled three pixels left of the board's edge, at the same height as the field.
    const Rgba field = At(img, 320, 500), frame = At(img, z::kBoardX - 3, 500);
    EXPECT_GT(Luma(frame), Luma(field) + 15);
    EXPECT_GT(Luma(At(img, 320, z::kLaunchY)), Luma(At(img, 320, z::kLaunchY - 8)) + 20);
    // Red minus blue measures how warm a colour is. The background has to be warmer 80 pixels
    // below the danger line than 80 pixels above it, whatever the brightness of either.
    const Rgba danger = At(img, 320, z::kDangerY + 80), safe = At(img, 320, z::kDangerY - 80);
    EXPECT_GT(danger.r - danger.b, safe.r - safe.b);
}

TEST_F(Generated, TheGalleryDrawsEverySheet) {
    const std::string out = folder + "gallery.png";
    ASSERT_EQ(RunTool("--gallery " + out + " --res " + *res_), 0);
    pf::Image img;
    ASSERT_TRUE(pf::LoadImageFile(out, &img));
    EXPECT_EQ(img.width, 2000);
    EXPECT_GT(img.height, 5000);
}

TEST_F(Generated, EverySoundDecodesWithTheMixerAtItsLength) {
    // SDL picks its audio driver during SDL_Init, so this has to come first. The dummy driver lets
    // the test run on a machine without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (const auto& s : assets::Sounds()) {
        Mix_Chunk* chunk = Mix_LoadWAV((*res_ + "sound/" + s.name + ".mp3").c_str());
        ASSERT_NE(chunk, nullptr) << s.name << ": " << Mix_GetError();
        // Mix_LoadWAV converts to the opened format, here 44100 frames a second of two channels
        // with two bytes each. A chunk of 88200 bytes therefore lasts 0.5 seconds.
        const double seconds = chunk->alen / (44100.0 * 2 * 2);
        const assets::SoundData data = assets::SynthesizeSound(s.name);
        // The samples of all channels share one array, so dividing by the channel count gives
        // frames. The tolerance below, 0.08 seconds, is about three MP3 frames of 1152 samples.
        const double want = double(data.samples.size() / data.channels) / 44100;
        // MP3 frames pad the end by up to a frame and a half.
        EXPECT_NEAR(seconds, want, 0.08) << s.name;
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
