/*
 * Loads a file into memory in one go, after which the readers only move pos through the buffer.
 * Each number reader asks Available first and then lets Take assemble the bytes, so a refused read
 * changes nothing. The byte order is set by the open call used and holds until the next one.
 */
#include "save/data_file.h"

#include <cstring>

#include "platform/file_utils.h"

int DataFileCtrl::Load(const char* path) {
    std::vector<uint8_t> bytes;
    // An empty file counts as not found. The members change only after a successful read.
    if (!path || !pf::FileUtils::get().readFile(path, &bytes) || bytes.empty()) return 0;
    data.swap(bytes);
    size = data.size();
    pos = 0;
    return 1;
}

int DataFileCtrl::Open(const char* path) {
    data.clear();
    reverse = false;
    size = 0;
    pf::FileUtils::get().setPopupNotify(false);
    if (Load(path)) return 1;
    size = 0;
    return 0;
}

int DataFileCtrl::OpenReverseEndian(const char* path) {
    data.clear();
    reverse = true;
    return Load(path);
}

void DataFileCtrl::Close() {
    data.clear();
    data.shrink_to_fit();
    size = 0;
}

// The count is compared with size - pos, not pos + count with size, so a huge count cannot wrap
// round; pos < size keeps the subtraction from going below zero.
bool DataFileCtrl::Available(uint64_t count) const {
    // size mirrors data; checking both keeps a stale size from reading a freed buffer.
    return size != 0 && pos < size && count <= size - pos && size <= data.size();
}

// Does no bounds check, so callers must ask Available first. Bytes 01 02 give 0x0201, or 0x0102
// with the most significant first.
uint32_t DataFileCtrl::Take(int count, bool mostSignificantFirst) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t byte = data[pos + i];
        value |= byte << (8 * (mostSignificantFirst ? count - 1 - i : i));
    }
    pos += count;
    return value;
}

void DataFileCtrl::Read(char* dst, int len) {
    Read(reinterpret_cast<unsigned char*>(dst), len);
}

void DataFileCtrl::Read(unsigned char* dst, int len) {
    if (!dst || len <= 0 || !Available(static_cast<uint64_t>(len))) return;
    memcpy(dst, data.data() + pos, static_cast<size_t>(len));
    pos += static_cast<uint64_t>(len);
}

uint8_t DataFileCtrl::ReadByte() {
    if (!Available(1)) return 0;
    return static_cast<uint8_t>(Take(1, false));
}

char DataFileCtrl::ReadChar() {
    return static_cast<char>(ReadByte());
}

int16_t DataFileCtrl::ReadShort() {
    if (!Available(2)) return 0;
    return static_cast<int16_t>(Take(2, reverse));
}

int32_t DataFileCtrl::ReadInt() {
    if (!Available(4)) return 0;
    return static_cast<int32_t>(Take(4, reverse));
}

int16_t DataFileCtrl::ReadShort_Reverse() {
    if (!Available(2)) return 0;
    return static_cast<int16_t>(Take(2, false));
}

int32_t DataFileCtrl::ReadInt_Reverse() {
    if (!Available(4)) return 0;
    return static_cast<int32_t>(Take(4, false));
}
