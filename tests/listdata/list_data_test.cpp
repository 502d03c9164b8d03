// List-data splitting: fields ended by ";" (or "+e/_"), their values, files and long fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/record_env.h"
#include "util/util.h"

namespace {

// Copies each slot up to its terminator, so fields can be compared by value.
std::vector<std::string> Fields(const _LISTDATA& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) out.emplace_back(list.fields[i]);
    return out;
}

class ListDataTest : public testenv::RecordEnv {
protected:
    void TearDown() override {
        // Tests that free inside their loop arrive here with fields already null, so freeing twice
        // has to be harmless.
        util.ParseListFree(&list);
        RecordEnv::TearDown();
    }
    // Binary mode keeps the byte count exact, which the test of the 1024-byte limit depends on. A
    // failed open ends just this helper, not the calling test.
    void WriteFile(const char* name, const std::string& bytes) {
        FILE* f = fopen((folder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    CUtil util;
    // Starts without slots, the state ParseListFree also leaves fields in.
    _LISTDATA list{0, nullptr};
};

TEST_F(ListDataTest, SplitsAtSemicolonsAndDropsTheTail) {
    // A len of -1 takes the text up to its terminator. A field counts once its separator has been
    // read, so 12;34 yields just 12, and a lone separator yields an empty field.
    struct Case {
        const char* text;
        int len;
        std::vector<std::string> fields;
    } cases[] = {
        {"12;34;", -1, {"12", "34"}},  {"12;34", -1, {"12"}},  {";;", -1, {"", ""}},
        {"a;;b;", -1, {"a", "", "b"}}, {"id;key;", 3, {"id"}},  // only the first len bytes count
        {"ko;", -1, {"ko"}},
    };
    for (const Case& c : cases) {
        // The parser takes a writable char pointer, so it gets a copy and the literal stays intact
        // for the failure message.
        std::string text = c.text;
        util.ParseListData(&list, text.data(), c.len);
        EXPECT_EQ(Fields(list), c.fields) << c.text;
        util.ParseListFree(&list);
        EXPECT_EQ(list.fields, nullptr);
    }
}

TEST_F(ListDataTest, ValuesReadAsNumbersAndZeroPastTheEnd) {
    char text[] = "12;34;";
    util.ParseListData(&list, text, -1);
    EXPECT_EQ(util.GetParseValue(&list, 0), 12);
    EXPECT_EQ(util.GetParseValue(&list, 1), 34);
    // Two fields have indexes 0 and 1; 2 and -1 lie just outside on either side.
    EXPECT_EQ(util.GetParseValue(&list, 2), 0);
    EXPECT_EQ(util.GetParseValue(&list, -1), 0);

    char empties[] = ";;";
    util.ParseListFree(&list);
    util.ParseListData(&list, empties, -1);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(util.GetParseValue(&list, 0), 0);
    EXPECT_EQ(util.GetParseValue(&list, 1), 0);
}

TEST_F(ListDataTest, EmptyTextLeavesTheSlotsAlone) {
    char text[] = "7;";
    util.ParseListData(&list, text, -1);
    // Kept to show that a parse without fields sets the count to 0 but neither frees nor replaces
    // the slots.
    auto* slots = list.fields;
    char empty[] = "";
    util.ParseListData(&list, empty, -1);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.fields, slots);
    util.ParseListData(&list, text, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.fields, slots);
    char none[] = "no separator";
    util.ParseListData(&list, none, -1);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.fields, slots);
}

TEST_F(ListDataTest, LongFieldsAreCutToTheirSlot) {
    // The 300 characters are cut to 199 and the excess is dropped, not carried over, so y is still
    // the second field.
    std::string text = std::string(300, 'x') + ";y;";
    util.ParseListData(&list, text.data(), -1);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(std::string(list.fields[0]), std::string(199, 'x'));
    EXPECT_EQ(std::string(list.fields[1]), "y");
}

TEST_F(ListDataTest, FourCharacterSeparator) {
    // The same rules with +e/_ as the separator: an unfinished last field is dropped, and a
    // semicolon is plain text, so a;b; has no fields at all.
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    } cases[] = {
        {"x+e/_y+e/_z", {"x", "y"}},
        {"+e/_", {""}},
        {"a+e/b+e/_", {"a+e/b"}},  // a broken separator is text
        {"a;b;", {}},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        util.ParseListData2(&list, text.data(), -1);
        EXPECT_EQ(Fields(list), c.fields) << c.text;
        util.ParseListFree(&list);
    }
}

TEST_F(ListDataTest, LoadsAFileWithShorterFields) {
    // Fields loaded from a file are cut at 99 characters, not at the 199 of parsed text, and the
    // unended tail is dropped here too.
    WriteFile("list.txt", "640;1138;" + std::string(150, 'k') + ";tail");
    char path[] = "list.txt";
    util.LoadListData(&list, path);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(util.GetParseValue(&list, 0), 640);
    EXPECT_EQ(util.GetParseValue(&list, 1), 1138);
    EXPECT_EQ(std::string(list.fields[2]), std::string(99, 'k'));
}

TEST_F(ListDataTest, LoadReadsTheFirst1024BytesOnly) {
    // 1020 bytes of fields, then one that straddles the limit and one beyond it.
    std::string bytes;
    // 102 fields of 10 bytes fill 1020 bytes. Of the next field just abcd fits below 1024; its
    // separator lies beyond, so it does not count and the list ends at 102.
    for (int i = 0; i < 102; ++i) bytes += "123456789;";
    bytes += "abcdefgh;late;";
    WriteFile("long.txt", bytes);
    char path[] = "long.txt";
    util.LoadListData(&list, path);
    EXPECT_EQ(list.count, 102);
    EXPECT_EQ(util.GetParseValue(&list, 101), 123456789);
}

TEST_F(ListDataTest, MissingFileGivesNoFields) {
    char path[] = "no-such-list.txt";
    // A stale count that the failed load has to overwrite; otherwise callers would walk five slots
    // that do not exist.
    list.count = 5;
    util.LoadListData(&list, path);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.fields, nullptr);
}

}  // namespace
