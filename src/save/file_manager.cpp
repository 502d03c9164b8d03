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

namespace {

std::string WritableFile(const char* name) {
    return pf::FileUtils::get().writablePath() + name;
}

// Names come from outside the save code (the host, the cloud): keep them inside the folder.
bool IsPlainFileName(const char* name) {
    if (!name || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    return strchr(name, '/') == nullptr && strchr(name, '\\') == nullptr;
}

void PutInt32(uint8_t* out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void RemoveIfPresent(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return;
    fclose(f);
    if (remove(path.c_str()) != 0) pf::Log("save: cannot remove %s", path.c_str());
}

// The rename itself lives in the folder's entry; without this a power cut may still undo it.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes the bytes to path + ".tmp", syncs them and renames the file over path.
bool ReplaceFile(const std::string& path, const uint8_t* bytes, size_t size) {
    const std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
        pf::Log("save: cannot create %s", temp.c_str());
        return false;
    }
    bool ok = fwrite(bytes, 1, size, f) == size;
    ok = fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (!ok) {
        remove(temp.c_str());
        pf::Log("save: cannot write %s, the old file is kept", path.c_str());
        return false;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        remove(temp.c_str());
        pf::Log("save: cannot replace %s, the old file is kept", path.c_str());
        return false;
    }
    SyncFolder(pf::FileUtils::get().writablePath());
    return true;
}

// Moves an unreadable save out of the way under the first free "<path>.bad-<n>"; the player's
// bytes stay on disk whatever they are.
void SetAside(const std::string& path, const std::string& why) {
    for (int n = 1; n <= CFileManager::SET_ASIDE_MAX; ++n) {
        const std::string aside = path + ".bad-" + std::to_string(n);
        struct stat st;
        if (lstat(aside.c_str(), &st) == 0) continue;
        if (rename(path.c_str(), aside.c_str()) == 0) {
            pf::Log("save: %s %s; set aside as %s, starting afresh", path.c_str(), why.c_str(),
                    aside.c_str());
            return;
        }
        break;
    }
    pf::Log("save: %s %s and cannot be set aside; starting afresh", path.c_str(), why.c_str());
}

// A loaded value outside [lo, hi] becomes the nearest end of it.
int32_t Clamped(const char* what, int32_t value, int32_t lo, int32_t hi) {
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
        PutInt32(bytes + 3, g_CurPlaySlot);
        PutInt32(bytes + 7, g_Coin);
        size = SAVE_BYTES_ENGLISH;
    }
    const bool saved = ReplaceFile(WritableFile(SAVE_FILE), bytes, size);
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
    const int readError = errno;
    fclose(f);
    if (failed || got > SAVE_BYTES_ENGLISH) {
        SetAside(path, failed ? std::string("cannot be read (") + strerror(readError) + ")"
                              : std::string("is longer than a save"));
        return 0;
    }
    memcpy(g_GameOption, bytes, got < OPTION_BYTES ? got : OPTION_BYTES);
    // Byte 1 is written back as it came; nothing reads it.
    g_GameOption[0] = static_cast<uint8_t>(Clamped("sound option", g_GameOption[0], 0, 1));
    g_GameOption[2] = static_cast<uint8_t>(Clamped("vibration option", g_GameOption[2], 0, 1));
    if (!g_Korean) {
        if (got >= 7) g_CurPlaySlot = Clamped("stage slot", GetInt32(bytes + 3), 0, STAGE_COUNT);
        if (got >= 11) g_Coin = Clamped("coins", GetInt32(bytes + 7), 0, COIN_MAX);
    }
    return 1;
}

void CFileManager::SaveItems() {
    uint8_t bytes[4];
    PutInt32(bytes, g_ItemHint);
    ReplaceFile(WritableFile(ITEM_FILE), bytes, sizeof bytes);
}

void CFileManager::LoadItems() {
    const std::string path = WritableFile(ITEM_FILE);
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return;  // a player from before hints: the start value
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
