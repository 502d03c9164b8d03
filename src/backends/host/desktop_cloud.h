// The desktop host's cloud save slots: a folder stands for the player's cloud storage, one file
// per slot named after the slot and holding exactly its text. Two writable folders on one
// machine that share a cloud folder behave as two phones of one player; a cloud folder that a
// sync tool copies between machines behaves as a real cloud.
//
// The host answers "SaveGoogle" and "LoadGoogle" through SendSaveResult and SendLoadResult
// (0 failed, 1 done, 2 no such slot, 3 connection lost) after a short round trip, and offers
// the player "Upload to cloud" and "Load from cloud" in its menu (HostScreen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pf {

// How the cloud answers: as a store should, every call failing (0), or offline (3, and the
// reconnection that the game then asks for fails with SendConnectError).
enum class CloudMode { kWorking, kFail, kOffline };

// "on", "fail" or "offline"; false for anything else.
bool ParseCloudMode(const std::string& text, CloudMode* mode);

class CloudFolder {
public:
    static constexpr size_t SLOT_MAX_BYTES = 20480;
    static constexpr size_t SLOT_NAME_MAX = 49;  // the game's slot names fit 50 bytes

    enum class Status { kOk, kMissing, kFailed };

    // The folder is made (with its parents) on the first write.
    explicit CloudFolder(std::string folder);
    const std::string& folder() const { return folder_; }

    // Slot names come from the game: letters, digits, '_' and '-' only, 1 to SLOT_NAME_MAX of
    // them, so that no name leaves the folder, hides a file or names a temporary one.
    static bool ValidSlotName(const std::string& name);

    // Replaces the slot's file whole or not at all (a temporary file in the folder, synced,
    // then renamed over it). kFailed, the old file kept, for a bad name, a text above
    // SLOT_MAX_BYTES or a folder that cannot be written; `why` says which.
    Status write(const std::string& slot, const std::string& text, std::string* why) const;
    // kMissing when the slot was never written; kFailed for a bad name, a file that cannot be
    // read or one above SLOT_MAX_BYTES (the cloud is outside input).
    Status read(const std::string& slot, std::string* text, std::string* why) const;

private:
    std::string path(const std::string& slot) const { return folder_ + slot; }
    std::string folder_;  // ends in '/'
};

// $XDG_DATA_HOME/vorel-tamble/cloud/, else ~/.local/share/vorel-tamble/cloud/.
std::string DefaultCloudFolder();

struct DesktopCloudSettings {
    std::string folder;  // empty: DefaultCloudFolder()
    CloudMode mode = CloudMode::kWorking;
    // The round trip of each call; the player hears back within half a second.
    int64_t answerDelayMs = 250;

    // Native callbacks; one left empty is not called.
    std::function<void(int result)> SendSaveResult;
    std::function<void(int result, const std::string& text)> SendLoadResult;
    // "Load from cloud": the game reads the upload date and asks the player before loading.
    std::function<void()> LoadUploadInfo;
    // The game's process state: the menu is offered once it is past its boot screen (state 0),
    // where the title would drop the queued exchange. Empty: always offered.
    std::function<int()> GetProcState;
};

// Provides "SaveGoogle" ([B[B)I and "LoadGoogle" ([B)V on Host::get() and the host screen's
// cloud menu, whose "Upload to cloud" opens the host's dialog of kind 2, answered through
// dialogMess. Callbacks of an earlier install are dropped. InstallDesktopHost calls it.
void InstallDesktopCloud(const DesktopCloudSettings& settings,
                         std::function<void(int kind, int answer)> dialogMess);

// True once after the offline cloud answered 3: the reconnection that follows cannot reach
// the game service.
bool DesktopCloudTakeLostConnection();

}  // namespace pf
