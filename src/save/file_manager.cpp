/*
 * Moves the game's global settings and progress between memory and small files in the writable
 * folder. Saving packs the globals into a fixed byte buffer and hands it to ReplaceFile; loading
 * reads the file, sets it aside if its size or reading is wrong, and clamps what it accepts before
 * it reaches the globals. Byte offsets must therefore match between each save and load pair. The
 * remaining methods handle the first-run marker, removals and downloads.
 */
#include "save/file_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "platform/download.h"
#include "platform/file_utils.h"
#include "platform/log.h"
#include "save/save_io.h"

namespace {

// Names come from outside the save code (the host, the cloud): keep them inside the folder.
bool IsPlainFileName(const char* name) {
    // Both kinds of slash are refused, as are "." and "..", so the name cannot lead to another
    // folder.
    if (!name || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    return strchr(name, '/') == nullptr && strchr(name, '\\') == nullptr;
}

using saveio::GetInt32;
using saveio::PutInt32;
using saveio::RemoveIfPresent;
using saveio::ReplaceFile;
using saveio::WritableFile;

void SetAside(const std::string& path, const std::string& why) {
    saveio::SetAside(path, why, CFileManager::SET_ASIDE_MAX);
}

// A loaded value outside [lo, hi] becomes the nearest end of it.
int32_t Clamped(const char* what, int32_t value, int32_t lo, int32_t hi) {
    // Both ends are allowed values. A sound option of 200 is read as 1.
    if (value >= lo && value <= hi) return value;
    const int32_t in = value < lo ? lo : hi;
    pf::Log("save: %s %d out of %d..%d, read as %d", what, value, lo, hi, in);
    return in;
}

}  // namespace

void CFileManager::SaveData() {
    uint8_t bytes[SAVE_BYTES_ENGLISH];
    memcpy(bytes, g_GameOption, OPTION_BYTES);
    size_t size = OPTION_BYTES;
    // On Korean phones the server keeps the progress and the coins.
    if (!g_Korean) {
        // The slot fills bytes 3 to 6 and the coins 7 to 10, right after the options; LoadData
        // uses the same offsets.
        PutInt32(bytes + 3, g_CurPlaySlot);
        PutInt32(bytes + 7, g_Coin);
        size = SAVE_BYTES_ENGLISH;
    }
    const bool saved = ReplaceFile(WritableFile(SAVE_FILE), bytes, size);
    // Tests saveFailing before the next line updates it, so the handler runs only when a failure
    // follows a success or the start.
    if (!saved && !saveFailing && saveFailed) saveFailed();
    saveFailing = !saved;
}

int CFileManager::LoadData() {
    const std::string path = WritableFile(SAVE_FILE);
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        // No file, or no folder to hold one: the first run.
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        SetAside(path, std::string("cannot be read (") + strerror(errno) + ")");
        return 0;
    }
    uint8_t bytes[SAVE_BYTES_ENGLISH + 1];  // one more tells a longer file
    const size_t got = fread(bytes, 1, sizeof bytes, f);
    const bool failed = ferror(f) != 0;
    // Kept before fclose, which may change errno.
    const int readError = errno;
    fclose(f);
    if (failed || got > SAVE_BYTES_ENGLISH) {
        SetAside(path, failed ? std::string("cannot be read (") + strerror(readError) + ")"
                              : std::string("is longer than a save"));
        return 0;
    }
    // A 2-byte file fills only the first two options, and the third keeps its current value.
    memcpy(g_GameOption, bytes, got < OPTION_BYTES ? got : OPTION_BYTES);
    // Byte 1 is written back as it came; nothing reads it.
    g_GameOption[0] = static_cast<uint8_t>(Clamped("sound option", g_GameOption[0], 0, 1));
    g_GameOption[2] = static_cast<uint8_t>(Clamped("vibration option", g_GameOption[2], 0, 1));
    if (!g_Korean) {
        // Each value needs all its bytes: a 9-byte file gives the slot but leaves the coins alone.
        if (got >= 7) g_CurPlaySlot = Clamped("stage slot", GetInt32(bytes + 3), 0, STAGE_COUNT);
        if (got >= 11) g_Coin = Clamped("coins", GetInt32(bytes + 7), 0, COIN_MAX);
    }
    return 1;
}

void CFileManager::SaveItems() {
    uint8_t bytes[4];
    PutInt32(bytes, g_ItemHint);
    // The result is not used, so a failed write here neither calls the handler nor changes
    // SaveFailing.
    ReplaceFile(WritableFile(ITEM_FILE), bytes, sizeof bytes);
}

void CFileManager::LoadItems() {
    const std::string path = WritableFile(ITEM_FILE);
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return;  // a player from before hints: the start value
    // One byte more than a valid file, so that a longer one shows as got = 5.
    uint8_t bytes[5];
    const size_t got = fread(bytes, 1, sizeof bytes, f);
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed || got != 4) {
        SetAside(path, failed ? "cannot be read" : "is not 4 bytes long");
        return;
    }
    g_ItemHint = Clamped("hints", GetInt32(bytes), 0, HINT_MAX);
}

void CFileManager::SaveFirst() {
    uint8_t bytes[4];
    // The content does not matter: LoadFirst only tests whether the file opens.
    PutInt32(bytes, 1);
    ReplaceFile(WritableFile(FIRST_RUN_FILE), bytes, sizeof bytes);
}

int CFileManager::LoadFirst() {
    FILE* f = fopen(WritableFile(FIRST_RUN_FILE).c_str(), "rb");
    if (!f) return 1;
    fclose(f);
    return 0;
}

void CFileManager::DeleteSaveFile() {
    RemoveIfPresent(WritableFile(g_UpLoadFileName[1]));
}

void CFileManager::DeleteSaveFile(const char* name) {
    if (!IsPlainFileName(name)) {
        pf::Log("save: not a file name of the data folder: %s", name ? name : "(null)");
        return;
    }
    RemoveIfPresent(WritableFile(name));
}

void CFileManager::Delete() {
    RemoveIfPresent(WritableFile(OLD_APP_FILE));
}

// The result does not tell success from failure, so a caller has to look at the file itself.
int CFileManager::DownloadUrl(const char* url, const char* name) {
    if (!url || !*url || !IsPlainFileName(name)) {
        pf::Log("download: bad request for %s", name ? name : "(null)");
        return 1;
    }
    std::string error;
    if (!pf::DownloadFile(url, WritableFile(name), &error))
        pf::Log("download: %s into %s failed: %s", url, name, error.c_str());
    return 1;
}
