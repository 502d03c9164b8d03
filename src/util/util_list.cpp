// List data: texts of fields each ended by a separator, split into 200-byte slots.
#include <cstdlib>
#include <cstring>
#include <new>

#include "save/data_file.h"
#include "util/util.h"

namespace {

constexpr int LIST_FILE_MAX = 1024;  // bytes of a list-data file that are read
constexpr int LIST_FILE_FIELD_MAX = 99;

// True when the separator starts at text[i] and fits whole before len.
bool SeparatorAt(const char* text, int i, int len, const char* sep, int sepLen) {
    return i + sepLen <= len && memcmp(text + i, sep, static_cast<size_t>(sepLen)) == 0;
}

// Splits text[0, len) at every occurrence of sep. Bytes after the last separator are dropped;
// a field keeps at most `fieldMax` bytes. The walk stops `tail` bytes before len, so that a
// separator of several bytes is only looked for where it fits whole.
void Split(_LISTDATA* list, const char* text, int len, const char* sep, int fieldMax) {
    const int sepLen = static_cast<int>(strlen(sep));
    int separators = 0;
    for (int i = 0; i < len;) {
        if (SeparatorAt(text, i, len, sep, sepLen)) {
            ++separators;
            i += sepLen;
        } else {
            ++i;
        }
    }
    if (separators == 0) return;
    auto* slots = new (std::nothrow) char[separators][LISTDATA_FIELD_LEN];
    if (!slots) return;
    list->fields = slots;

    char field[LISTDATA_FIELD_LEN];
    int fieldLen = 0;
    const int end = len - (sepLen - 1);
    for (int i = 0; i < end;) {
        if (SeparatorAt(text, i, len, sep, sepLen)) {
            char* slot = list->fields[list->count];
            memset(slot, 0, LISTDATA_FIELD_LEN);
            memcpy(slot, field, static_cast<size_t>(fieldLen));
            fieldLen = 0;
            ++list->count;
            i += sepLen;
            continue;
        }
        if (fieldLen < fieldMax) field[fieldLen++] = text[i];
        ++i;
    }
}

}  // namespace

void CUtil::ParseListData(_LISTDATA* list, char* text, int len) {
    if (!list) return;
    list->count = 0;
    if (!text) return;
    if (len == -1) len = static_cast<int>(strlen(text));
    if (len <= 0) return;
    Split(list, text, len, ";", LISTDATA_FIELD_LEN - 1);
}

void CUtil::ParseListData2(_LISTDATA* list, char* text, int len) {
    if (!list) return;
    list->count = 0;
    if (!text) return;
    if (len == -1) len = static_cast<int>(strlen(text));
    if (len <= 0) return;
    Split(list, text, len, "+e/_", LISTDATA_FIELD_LEN - 1);
}

void CUtil::LoadListData(_LISTDATA* list, char* path) {
    if (!list) return;
    list->count = 0;
    DataFileCtrl file;
    if (!file.Open(path)) {
        file.Close();
        return;
    }
    char text[LIST_FILE_MAX];
    int len = 0;
    while (len < LIST_FILE_MAX && file.pos < file.size) text[len++] = file.ReadChar();
    file.Close();
    Split(list, text, len, ";", LIST_FILE_FIELD_MAX);
}

int CUtil::GetParseValue(_LISTDATA* list, int index) {
    if (!list || !list->fields || index < 0 || index >= list->count) return 0;
    return atoi(list->fields[index]);
}

void CUtil::ParseListFree(_LISTDATA* list) {
    if (!list) return;
    delete[] list->fields;
    list->fields = nullptr;
}
