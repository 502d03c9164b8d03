// DataFileCtrl: reads a whole shipped data file and hands out its bytes front to back, in native
// order (least significant byte first) or reversed order (most significant first).
#pragma once

#include <cstdint>
#include <vector>

class DataFileCtrl {
public:
    DataFileCtrl() = default;

    // 1 opened, 0 not found. Paths are resource-relative or absolute.
    int Open(const char* path);
    int OpenReverseEndian(const char* path);
    void Close();
    int GetSize() const { return static_cast<int>(size); }

    // Reads at or past the end return 0 (Read copies nothing) and leave pos where it was; a
    // value that would run past the end is not read either.
    void Read(char* dst, int len);
    void Read(unsigned char* dst, int len);
    uint8_t ReadByte();
    char ReadChar();
    int16_t ReadShort();
    int32_t ReadInt();
    // Native order whatever the mode.
    int16_t ReadShort_Reverse();
    int32_t ReadInt_Reverse();

    uint64_t size = 0;
    uint64_t pos = 0;
    std::vector<uint8_t> data;
    bool reverse = false;

private:
    int Load(const char* path);
    // True when `count` bytes can be read at pos.
    bool Available(uint64_t count) const;
    uint32_t Take(int count, bool mostSignificantFirst);
};
