// CFileManager (g_FileManager): the local save "blck2", the first-run marker and other files of
// the writable folder. Values are stored least significant byte first.
//
// "blck2": 3 option bytes (g_GameOption), then, on English phones only, g_CurPlaySlot and
// g_Coin as signed 32-bit values: 3 bytes long with g_Korean true, 11 bytes otherwise.
//
// The file is outside input: values out of range are brought into it on load (with a log line),
// and a file that cannot be read is renamed aside ("blck2.bad-1", ...), never removed.
#pragma once

class CFileManager {
public:
    static constexpr const char* SAVE_FILE = "blck2";
    static constexpr const char* FIRST_RUN_FILE = "pavaniltuto";
    static constexpr const char* OLD_APP_FILE = "zerqua";
    static constexpr int OPTION_BYTES = 3;
    static constexpr int SAVE_BYTES_ENGLISH = 11;
    static constexpr int SET_ASIDE_MAX = 999;  // "blck2.bad-1" .. "blck2.bad-999"

    CFileManager() = default;

    // Replaces "blck2" whole or not at all: the new bytes go to a temporary file in the same
    // folder, synced, then renamed over the old one, so a crash or a full disk loses nothing.
    // The first save that fails after one that worked (or since start) calls the failure
    // handler, so the player hears of it once, not at every save.
    void SaveData();
    // 1 read, 0 no file (first run: the globals keep their defaults). A short file leaves the
    // globals it does not cover as they are. Option bytes above 1 read as 1, the stage slot is
    // brought into 0..STAGE_COUNT and the coins into 0..COIN_MAX. A file that cannot be read,
    // or is longer than any save, is set aside and 0 returned: the game starts afresh.
    int LoadData();
    // "items": g_ItemHint as a signed 32-bit value, in both languages (the game server keeps no
    // hints). Written as "blck2" is; a missing file keeps the start value, a broken one is set
    // aside, a count out of range brought into 0..HINT_MAX.
    static constexpr const char* ITEM_FILE = "items";
    void SaveItems();
    void LoadItems();
    // Who tells the player that the progress was not saved; none: only the log hears of it.
    void SetSaveFailedHandler(void (*handler)()) { saveFailed = handler; }
    bool SaveFailing() const { return saveFailing; }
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

private:
    void (*saveFailed)() = nullptr;
    bool saveFailing = false;  // the last save failed
};
