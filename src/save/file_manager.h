// CFileManager (g_FileManager): the local save "blck2", the first-run marker and other files of
// the writable folder. Values are stored least significant byte first.
//
// "blck2": 3 option bytes (g_GameOption), then, on English phones only, g_CurPlaySlot and
// g_Coin as signed 32-bit values: 3 bytes long with g_Korean true, 11 bytes otherwise.
#pragma once

class CFileManager {
public:
    static constexpr const char* SAVE_FILE = "blck2";
    static constexpr const char* FIRST_RUN_FILE = "pavaniltuto";
    static constexpr const char* OLD_APP_FILE = "zerqua";
    static constexpr int OPTION_BYTES = 3;
    static constexpr int SAVE_BYTES_ENGLISH = 11;

    CFileManager() = default;

    // Replaces "blck2" whole or not at all: the new bytes go to a temporary file in the same
    // folder, synced, then renamed over the old one, so a crash or a full disk loses nothing.
    void SaveData();
    // 1 read, 0 no file (first run: the globals keep their defaults). A short file leaves the
    // globals it does not cover as they are.
    int LoadData();
    void SaveFirst();
    // 0 when the first-run marker exists, 1 on the first run.
    int LoadFirst();
    // Removes the downloaded cloud copy "data", if present.
    void DeleteSaveFile();
    // Removes that file of the writable folder, if present. Only plain file names are taken.
    void DeleteSaveFile(const char* name);
    // Removes the earlier app's "zerqua", if present.
    void Delete();
    // Fetches url into the file `name` of the writable folder; the old file stays unless the
    // whole new one arrived. Always 1; a failure is a log line.
    int DownloadUrl(const char* url, const char* name);
};
