// Any bytes as the save "blck2" (after a first byte that picks the phone's language): what loads
// is in range, a file set aside keeps its bytes, and a save of what loaded reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "fuzz_folder.h"
#include "platform/file_utils.h"
#include "platform/log.h"
#include "save/file_manager.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    return bytes;
}

bool InRange() {
    return g_GameOption[0] <= 1 && g_GameOption[2] <= 1 && g_CurPlaySlot >= 0 &&
           g_CurPlaySlot <= STAGE_COUNT && g_Coin >= 0 && g_Coin <= COIN_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    pf::SetLogQuiet(true);
    pf::FileUtils::get().setWritablePath(FuzzFolder());
    const std::string save = FuzzFolder() + CFileManager::SAVE_FILE;
    const std::string aside = save + ".bad-1";
    remove(aside.c_str());
    FILE* f = fopen(save.c_str(), "wb");
    if (!f) return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);

    ResetGlobals();
    g_Korean = (data[0] & 1) == 0;
    CFileManager files;
    if (files.LoadData() == 0) {
        // Set aside whole, never lost; the defaults stay.
        if (ReadAll(aside) != std::vector<uint8_t>(data + 1, data + size)) abort();
    }
    if (!InRange()) abort();

    uint8_t options[3];
    memcpy(options, g_GameOption, sizeof options);
    const int slot = g_CurPlaySlot, coins = g_Coin;
    files.SaveData();
    if (files.SaveFailing()) abort();
    g_GameOption[0] = g_GameOption[1] = g_GameOption[2] = 9;
    g_CurPlaySlot = g_Coin = -9;
    if (files.LoadData() != 1) abort();
    if (memcmp(options, g_GameOption, sizeof options) != 0) abort();
    if (!g_Korean && (g_CurPlaySlot != slot || g_Coin != coins)) abort();
    return 0;
}
