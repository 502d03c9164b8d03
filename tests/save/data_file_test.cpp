// Byte orders, signedness and the end of the data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "platform/log.h"
#include "save/data_file.h"
#include "support/record_env.h"

namespace {

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::SetLogQuiet(true);
        folder = testenv::MakeTempDir();
        pf::FileUtils::get().setResourceRoot(folder);
    }
    // Writes the bytes to a resource file and returns its name.
    std::string Write(const std::vector<uint8_t>& bytes) {
        const std::string name = "f" + std::to_string(count++) + ".bin";
        FILE* f = fopen((folder + name).c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return name;
    }
    std::string folder;
    int count = 0;
};

TEST_F(DataFileTest, ValuesFollowTheOpenedByteOrder) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool reversed;
        bool isInt;
        int32_t expected;
    };
    const Case cases[] = {
        {{0x01, 0x02}, false, false, 0x0201},
        {{0x01, 0x02}, true, false, 0x0102},
        {{0xFF, 0xFE}, true, false, -2},
        {{0x01, 0, 0, 0}, false, true, 1},
        {{0x01, 0, 0, 0}, true, true, 16777216},
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, true, -1},
        {{0xFF, 0xFF, 0xFF, 0xFF}, true, true, -1},
    };
    for (const Case& c : cases) {
        DataFileCtrl file;
        const std::string name = Write(c.bytes);
        ASSERT_EQ(c.reversed ? file.OpenReverseEndian(name.c_str()) : file.Open(name.c_str()), 1);
        const int32_t value = c.isInt ? file.ReadInt() : file.ReadShort();
        EXPECT_EQ(value, c.expected) << "case " << (&c - cases);
        file.Close();
    }
}

TEST_F(DataFileTest, NativeReadsIgnoreTheReversedMode) {
    DataFileCtrl file;
    ASSERT_EQ(file.OpenReverseEndian(Write({0x01, 0x02, 0x01, 0, 0, 0}).c_str()), 1);
    EXPECT_EQ(file.ReadShort_Reverse(), 0x0201);
    EXPECT_EQ(file.ReadInt_Reverse(), 1);
}

TEST_F(DataFileTest, BytesAreUnsignedAndTheEndReadsZeroWithoutMoving) {
    DataFileCtrl file;
    ASSERT_EQ(file.Open(Write({0xF0, 0x41, 0x42}).c_str()), 1);
    EXPECT_EQ(file.ReadByte(), 240);
    EXPECT_EQ(static_cast<unsigned char>(file.ReadChar()), 0x41);
    EXPECT_EQ(file.ReadByte(), 0x42);
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_EQ(file.pos, 3u);
}

TEST_F(DataFileTest, AValueCrossingTheEndIsNotReadPastTheBuffer) {
    DataFileCtrl file;
    ASSERT_EQ(file.Open(Write({0x11, 0x22, 0x33}).c_str()), 1);
    file.ReadShort();
    EXPECT_EQ(file.ReadInt(), 0);  // one byte left
    EXPECT_EQ(file.ReadShort(), 0);
    unsigned char buffer[4] = {9, 9, 9, 9};
    file.Read(buffer, 4);
    EXPECT_EQ(buffer[0], 9);  // nothing copied
    EXPECT_EQ(file.pos, 2u);
    EXPECT_EQ(file.ReadByte(), 0x33);
}

TEST_F(DataFileTest, MissingFilesAndClosedReadersGiveZero) {
    DataFileCtrl file;
    EXPECT_EQ(file.Open("missing.bin"), 0);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.ReadInt(), 0);
    ASSERT_EQ(file.Open(Write({1, 2, 3, 4}).c_str()), 1);
    EXPECT_EQ(file.GetSize(), 4);
    char out[4] = {};
    file.Read(out, 2);
    EXPECT_EQ(out[1], 2);
    file.Close();
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.ReadByte(), 0);
}

TEST_F(DataFileTest, AFailedReversedOpenAfterCloseStillReadsNothing) {
    DataFileCtrl file;
    ASSERT_EQ(file.Open(Write({1, 2, 3, 4}).c_str()), 1);
    file.Close();
    EXPECT_EQ(file.OpenReverseEndian("missing.ani"), 0);
    EXPECT_EQ(file.ReadShort(), 0);
}

}  // namespace
