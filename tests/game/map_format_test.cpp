// The stage map writer and readers: the byte layout the game reads, strict parsing, and the
// text form of hand-made stages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/game_map_format.h"
#include "save/data_file.h"
#include "support/record_env.h"

namespace {

// The map most tests here start from: two rows with four cells set, rows counted from 0 and
// columns from 1. The braces are in the order kind, sub, hit points, so {2, 15, 300} is kind 2
// with sub 15 and 300 hit points. The text form has the last two the other way round, as 2:300:15.
StageMap Sample() {
    StageMap map;
    map.startBalls = 12;
    map.targetScore = 900;
    map.moveMode = 3;
    map.reserved7 = 77;
    map.resize(2);
    map.at(0, 1) = {1, 0, 5};
    map.at(0, 9) = {2, 15, 300};
    map.at(1, 5) = {16, 0, 0};
    map.at(1, 2) = {1, 14, 70000};
    return map;
}

// Writes the sample to disk and reads it back value by value through DataFileCtrl instead of
// ParseStageMap, so a mistake shared by the writer and the parser cannot cancel itself out.
TEST(StageMapBinary, TheGameReaderSeesTheDocumentedLayout) {
    const std::string folder = testenv::MakeTempDir();
    // The file is written under its full path but opened as "s.map", so the resource root has to
    // be the temporary folder before Open.
    pf::FileUtils::get().setResourceRoot(folder);
    std::string error;
    ASSERT_TRUE(WriteStageMapFile(folder + "s.map", Sample(), &error)) << error;

    DataFileCtrl file;
    ASSERT_EQ(file.Open("s.map"), 1);
    // 21 header ints, nine cells of 8 bytes for each row, then one trailer int more than there are
    // rows: 84 + 144 + 12 = 240 bytes for two rows.
    EXPECT_EQ(file.GetSize(), 21 * 4 + 2 * 9 * 8 + 3 * 4);
    int32_t header[21];
    for (int32_t& v : header) v = file.ReadInt();
    EXPECT_EQ(header[0], 2);
    EXPECT_EQ(header[6], 12);
    EXPECT_EQ(header[7], 77);
    EXPECT_EQ(header[8], 900);
    // Row 0, column 1 comes first; column 9 is the ninth cell of the row.
    EXPECT_EQ(file.ReadShort(), 1);
    EXPECT_EQ(file.ReadShort(), 0);
    EXPECT_EQ(file.ReadInt(), 5);
    // Passes over columns 2 to 8, seven cells of two ints each, to reach column 9.
    for (int i = 0; i < 7 * 2; ++i) file.ReadInt();
    EXPECT_EQ(file.ReadShort(), 2);
    EXPECT_EQ(file.ReadShort(), 15);
    EXPECT_EQ(file.ReadInt(), 300);
    // Passes over all of row 1, which leaves the reader at the three trailer ints.
    for (int i = 0; i < 9 * 2; ++i) file.ReadInt();
    EXPECT_EQ(file.ReadInt(), 0);
    EXPECT_EQ(file.ReadInt(), 0);
    EXPECT_EQ(file.ReadInt(), 3) << "the last trailer value is the move mode";
    file.Close();
}

TEST(StageMapBinary, ParsingIsStrictAndRoundTrips) {
    const std::vector<uint8_t> bytes = SerializeStageMap(Sample());
    StageMap back;
    std::string error;
    ASSERT_TRUE(ParseStageMap(bytes.data(), bytes.size(), &back, &error)) << error;
    // Comparing the serialised bytes covers every field that the format stores, where a list of
    // field checks could miss one.
    EXPECT_EQ(SerializeStageMap(back), bytes);
    // Four cells are set but three are counted, so a cell with a kind is not necessarily a block.
    EXPECT_EQ(back.blockCount(), 3);

    // The length must be exactly what the row count calls for: one byte less and one byte more are
    // both refused.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(ParseStageMap(shorter.data(), shorter.size(), &back, &error));
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ParseStageMap(longer.data(), longer.size(), &back, &error));
    std::vector<uint8_t> negative = bytes;
    // Byte 3 is the high byte of the little-endian row count, so 2 becomes 0x80000002, which is
    // negative as a signed int.
    negative[3] = 0x80;  // row count below 0
    EXPECT_FALSE(ParseStageMap(negative.data(), negative.size(), &back, &error));
    // Ten bytes end inside the 84-byte header, so the parser has to check the length before it
    // relies on the header's values.
    EXPECT_FALSE(ParseStageMap(bytes.data(), 10, &back, &error));
    EXPECT_FALSE(error.empty());

    // Only the move mode is set, so the parse below also shows that the other defaults of a
    // StageMap are within the ranges the reader accepts.
    StageMap empty;
    empty.moveMode = 2;
    const std::vector<uint8_t> none = SerializeStageMap(empty);
    EXPECT_EQ(none.size(), 22u * 4) << "no rows: the header and one trailer value";
    ASSERT_TRUE(ParseStageMap(none.data(), none.size(), &back, &error));
    // The first parse put two rows into this same object; a later success must leave none of them
    // behind.
    EXPECT_EQ(back.rows(), 0);
    EXPECT_EQ(back.moveMode, 2);
}

TEST(StageMapText, ReadsTheTextFormAndWritesItBack) {
    // A # starts a comment on a line of its own or after a value. A cell is kind, kind:hp or
    // kind:hp:sub, and a dot is an empty cell that still takes up its column: 1:7:15 after one dot
    // is column 2.
    const char* text =
        "# two rows\n"
        "balls 7\n"
        "target 300   # score bar\n"
        "move 0\n"
        "row 1:5 . . . 6 . . . 2:3\n"
        "row . 1:7:15 . . . . . . 16\n";
    StageMap map;
    std::string error;
    ASSERT_TRUE(ParseStageMapText(text, &map, &error)) << error;
    EXPECT_EQ(map.startBalls, 7);
    EXPECT_EQ(map.targetScore, 300);
    EXPECT_EQ(map.moveMode, 0);
    ASSERT_EQ(map.rows(), 2);
    EXPECT_EQ(map.at(0, 1).kind, 1);
    EXPECT_EQ(map.at(0, 1).hp, 5);
    EXPECT_EQ(map.at(0, 5).kind, 6);
    EXPECT_EQ(map.at(0, 9).hp, 3);
    EXPECT_EQ(map.at(1, 2).sub, 15);
    EXPECT_EQ(map.at(1, 9).kind, 16);

    StageMap again;
    ASSERT_TRUE(ParseStageMapText(StageMapToText(map), &again, &error)) << error;
    // The two texts may differ in spacing and comments, so it is the maps that are compared, by
    // their bytes.
    EXPECT_EQ(SerializeStageMap(again), SerializeStageMap(map));
}

TEST(StageMapText, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"row 1 1 1 1 1 1 1 1\n", "line 1"},
        {"balls 3\nrow 1 1 1 1 1 1 1 1 x\n", "line 2"},
        {"row 1:2:3:4 . . . . . . . .\n", "line 1"},
        {"row 1: . . . . . . . .\n", "line 1"},
        {"balls\n", "line 1"},
        {"move 1 2\n", "line 1"},
        {"\n\nspeed 4\n", "line 3"},
    };
    for (const Case& c : cases) {
        StageMap map;
        std::string error;
        EXPECT_FALSE(ParseStageMapText(c.text, &map, &error)) << c.text;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.text << " gave " << error;
    }
}

// Values the game cannot play are refused in both forms, naming the field, the value and the
// range; the limits themselves are taken.
struct RangeCase {
    std::function<void(StageMap*)> change;  // made to Sample()
    const char* error;                      // CheckStageMap's and the binary reader's message
    const char* text;                       // the same value in the text form
    const char* textError;
};

// The texts are compared whole. The binary form names a cell by row and column, while the text
// form gives the line, counted from 1, and quotes the cell as written.
const RangeCase kRangeCases[] = {
    {[](StageMap* m) { m->startBalls = 2147483647; }, "start balls 2147483647 out of 1..1000",
     "balls 2147483647\n", "line 1: start balls 2147483647 out of 1..1000"},
    {[](StageMap* m) { m->startBalls = -5; }, "start balls -5 out of 1..1000",
     "target 5\nballs -5\n", "line 2: start balls -5 out of 1..1000"},
    {[](StageMap* m) { m->startBalls = 0; }, "start balls 0 out of 1..1000", "balls 0\n",
     "line 1: start balls 0 out of 1..1000"},
    {[](StageMap* m) { m->startBalls = 1001; }, "start balls 1001 out of 1..1000", "balls 1001\n",
     "line 1: start balls 1001 out of 1..1000"},
    {[](StageMap* m) { m->targetScore = -1; }, "target score -1 out of 0..2147483647",
     "target -1\n", "line 1: target score -1 out of 0..2147483647"},
    {[](StageMap* m) { m->moveMode = 4; }, "move mode 4 out of 0..3", "move 4\n",
     "line 1: move mode 4 out of 0..3"},
    {[](StageMap* m) { m->moveMode = -1; }, "move mode -1 out of 0..3", "move -1\n",
     "line 1: move mode -1 out of 0..3"},
    {[](StageMap* m) { m->at(1, 2).hp = INT32_MIN; },
     "row 1 column 2: hit points -2147483648 out of 0..1073741823",
     "row . . . . . . . . .\nrow . 1:-2147483648 . . . . . . .\n",
     "line 2: cell \"1:-2147483648\": hit points -2147483648 out of 0..1073741823"},
    {[](StageMap* m) { m->at(0, 1).hp = -1; }, "row 0 column 1: hit points -1 out of 0..1073741823",
     "row 1:-1 . . . . . . . .\n", "line 1: cell \"1:-1\": hit points -1 out of 0..1073741823"},
    {[](StageMap* m) {
         // 1073741824 is 2 to the power of 30, one above the highest hit points taken.
         m->at(0, 9) = {1, 14, 1073741824};
     },
     "row 0 column 9: hit points 1073741824 out of 0..1073741823",
     "row . . . . . . . . 1:1073741824:14\n",
     "line 1: cell \"1:1073741824:14\": hit points 1073741824 out of 0..1073741823"},
    {[](StageMap* m) { m->at(0, 5).kind = 17; }, "row 0 column 5: kind 17 out of 0..16",
     "row . . . . 17 . . . .\n", "line 1: cell \"17\": kind 17 out of 0..16"},
    {[](StageMap* m) { m->at(1, 5).kind = -1; }, "row 1 column 5: kind -1 out of 0..16",
     "row . . . . . . . . .\nrow . . . . -1:3 . . . .\n",
     "line 2: cell \"-1:3\": kind -1 out of 0..16"},
};

TEST(StageMapRanges, BothFormsRefuseWhatTheGameCannotPlay) {
    for (const RangeCase& c : kRangeCases) {
        // Each case starts from a fresh valid sample, so the changed value is the only one that
        // can be refused.
        StageMap map = Sample();
        c.change(&map);
        std::string error;
        EXPECT_FALSE(CheckStageMap(map, &error)) << c.error;
        EXPECT_EQ(error, c.error);

        // The serialiser does not check ranges; that is what lets a bad value reach the binary
        // reader here.
        const std::vector<uint8_t> bytes = SerializeStageMap(map);
        StageMap back;
        // The reader must give the same message as CheckStageMap, so without clearing, the earlier
        // text would pass for the reader's own.
        error.clear();
        EXPECT_FALSE(ParseStageMap(bytes.data(), bytes.size(), &back, &error)) << c.error;
        EXPECT_EQ(error, c.error);

        error.clear();
        EXPECT_FALSE(ParseStageMapText(c.text, &back, &error)) << c.text;
        EXPECT_EQ(error, c.textError);
    }
}

TEST(StageMapRanges, TheLimitsThemselvesAreTaken) {
    StageMap map = Sample();
    map.startBalls = 1000;
    map.targetScore = 2147483647;
    map.moveMode = 0;
    map.at(0, 1) = {16, 0, 0};
    // The highest hit points, 2 to the power of 30 less one, on a cell with sub 14 and below on
    // one with sub 15.
    map.at(0, 2) = {1, 14, 1073741823};
    map.at(1, 3) = {1, 15, 1073741823};
    map.at(1, 4) = {1, 7, 0};  // subs other than 14 and 15 have no effect: any is taken
    std::string error;
    EXPECT_TRUE(CheckStageMap(map, &error)) << error;
    const std::vector<uint8_t> bytes = SerializeStageMap(map);
    StageMap back;
    EXPECT_TRUE(ParseStageMap(bytes.data(), bytes.size(), &back, &error)) << error;
    EXPECT_TRUE(ParseStageMapText(StageMapToText(map), &back, &error)) << error;
    // The lower limits: one ball and zero hit points. The target and move lines are left out, so
    // their defaults must pass too.
    EXPECT_TRUE(ParseStageMapText("balls 1\nrow 1:0 . . . . . . . .\n", &back, &error)) << error;
}

}  // namespace
