/*
 * Stands in for a cloud save service with files in a local folder. InstallDesktopCloud stores the
 * settings, registers the host's save and load calls and sets the menu; until it has run, the
 * state holds defaults. A save or load request is queued with a delay, then checks the configured
 * mode, uses the folder only if the cloud works, and reports a number through a settings callback.
 * Queued work, dialog replies and menu choices carry the generation they began in, so those from
 * before a reinstall are dropped.
 */
#include "backends/host/desktop_cloud.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "backends/host/desktop_host.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/log.h"

namespace pf {

namespace {

// An empty name becomes the working directory: "" gives "./", "/a/b" gives "/a/b/", and "/a/b/"
// stays as it is. Callers can then append a file name directly.
std::string WithSlash(std::string folder) {
    if (folder.empty()) folder = ".";
    if (folder.back() != '/') folder += '/';
    return folder;
}

// mkdir -p, owner only: the folder holds the player's saves.
bool MakeFolders(const std::string& folder, std::string* why) {
    // Each prefix that ends before a slash is made in turn, then the whole string: "/a/b/" tries
    // "/a", "/a/b" and "/a/b/". Starting at 1 keeps the root's leading slash from yielding an
    // empty name.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *why = "cannot make " + part + ": " + strerror(errno);
            return false;
        }
    }
    // EEXIST was accepted above even where the existing entry is a plain file, so the final path
    // still has to prove itself a folder. A symbolic link to a folder passes, as stat follows
    // links.
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *why = folder + " is not a folder";
        return false;
    }
    return true;
}

// A write may take only part of the data, so the loop advances by what was accepted. An
// interrupted call is repeated; zero bytes written counts as failure, which keeps the loop from
// spinning.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable, since syncing a file does not cover its folder entry. Best
// effort: by now the new file is in place, so a failure here does not turn the save into a failed
// one.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Reads errno, so it must be called before any other call that could change it.
std::string Errno(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + strerror(errno);
}

}  // namespace

// Text that is not recognised returns false and leaves *mode untouched.
bool ParseCloudMode(const std::string& text, CloudMode* mode) {
    if (text == "on") {
        *mode = CloudMode::kWorking;
    } else if (text == "fail") {
        *mode = CloudMode::kFail;
    } else if (text == "offline") {
        *mode = CloudMode::kOffline;
    } else {
        return false;
    }
    return true;
}

CloudFolder::CloudFolder(std::string folder) : folder_(WithSlash(std::move(folder))) {}

// The allowed characters exclude '/' and '.', so a slot name cannot lead out of the folder:
// "save_1" passes, "../x" does not. The ranges are spelled out to stay independent of the locale.
bool CloudFolder::ValidSlotName(const std::string& name) {
    if (name.empty() || name.size() > SLOT_NAME_MAX) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Replaces a slot all at once: the text goes to a temporary file in the same folder, is synced,
// and is then renamed over the slot. A failure at any step up to the rename leaves the earlier
// save as it was.
CloudFolder::Status CloudFolder::write(const std::string& slot, const std::string& text,
                                       std::string* why) const {
    if (!ValidSlotName(slot)) {
        *why = "not a slot name";
        return Status::kFailed;
    }
    if (text.size() > SLOT_MAX_BYTES) {
        *why = std::to_string(text.size()) + " bytes, more than a slot holds";
        return Status::kFailed;
    }
    if (!MakeFolders(folder_, why)) return Status::kFailed;
    // A leading dot: no slot name can be a temporary file's, nor a sync tool's shown file.
    std::string temp = folder_ + "." + slot + ".tmp-XXXXXX";
    // mkstemp writes the chosen name over the X's, so temp names the real file from here on.
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        *why = Errno("cannot create a file in", folder_);
        return Status::kFailed;
    }
    bool ok = WriteAll(fd, text.data(), text.size());
    // Syncing must come before the rename, or a power cut could leave the slot's name on a file
    // whose data never reached the disk.
    ok = ok && fsync(fd) == 0;
    if (!ok) *why = Errno("cannot write", temp);
    // The descriptor is closed whatever happened before, but its error is reported only if nothing
    // failed earlier, so the first reason survives.
    if (close(fd) != 0 && ok) {
        *why = Errno("cannot write", temp);
        ok = false;
    }
    if (ok && rename(temp.c_str(), path(slot).c_str()) != 0) {
        *why = Errno("cannot replace", path(slot));
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        return Status::kFailed;
    }
    SyncFolder(folder_);
    return Status::kOk;
}

CloudFolder::Status CloudFolder::read(const std::string& slot, std::string* text,
                                      std::string* why) const {
    text->clear();
    if (!ValidSlotName(slot)) {
        *why = "not a slot name";
        return Status::kFailed;
    }
    const std::string file = path(slot);
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A slot never saved is an ordinary answer, kept apart from failure: Load reports it as 2
        // rather than 0, and *why stays unset.
        if (errno == ENOENT || errno == ENOTDIR) return Status::kMissing;
        *why = Errno("cannot open", file);
        return Status::kFailed;
    }
    // One byte more than a slot holds tells an oversized file without reading all of it.
    char buffer[SLOT_MAX_BYTES + 1];
    size_t got = 0;
    bool ok = true;
    // Stops at end of file or with the buffer full. A file of exactly SLOT_MAX_BYTES passes the
    // check below; one byte more is refused.
    while (got < sizeof buffer) {
        const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = Errno("cannot read", file);
            ok = false;
        }
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (!ok) return Status::kFailed;
    if (got > SLOT_MAX_BYTES) {
        *why = file + " is larger than a slot";
        return Status::kFailed;
    }
    text->assign(buffer, got);
    return Status::kOk;
}

std::string DefaultCloudFolder() {
    // A variable that is set but empty counts as unset. The last fallback is relative, so it
    // depends on the working directory.
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/vorel-tamble/cloud/";
    if (const char* home = getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/vorel-tamble/cloud/";
    return "./vorel-tamble-cloud/";
}

namespace {

// One instance serves the whole process, built on first use. No lock guards it, so its users must
// stay on one thread.
struct CloudState {
    unsigned generation = 0;
    DesktopCloudSettings settings;
    std::function<void(int kind, int answer)> dialogMess;
    CloudFolder folder{""};
    bool connectionLost = false;
};

CloudState& State() {
    static CloudState state;
    return state;
}

// Runs fn once the round trip is over, unless the cloud was installed again meanwhile.
void Answer(std::function<void()> fn) {
    // Taken when the request arrives: one made in generation 1 and due after a reinstall finds 2
    // and sends no result at all.
    const unsigned generation = State().generation;
    Host::get().postAt(NowMilliseconds() + State().settings.answerDelayMs,
                       [generation, fn = std::move(fn)] {
                           if (generation == State().generation) fn();
                       });
}

// The result a failing or offline cloud gives, or -1 when it works.
int ModeResult() {
    // Results as the callbacks get them: 0 failed, 1 done, 2 nothing stored (loads only), 3
    // offline. Being offline also sets the flag that DesktopCloudTakeLostConnection hands out.
    switch (State().settings.mode) {
        case CloudMode::kFail:
            return 0;
        case CloudMode::kOffline:
            State().connectionLost = true;
            return 3;
        case CloudMode::kWorking:
            break;
    }
    return -1;
}

void Save(const std::string& slot, const std::string& text) {
    int result = ModeResult();
    if (result < 0) {
        std::string why;
        if (State().folder.write(slot, text, &why) == CloudFolder::Status::kOk) {
            LogVerbose("cloud: %s saved, %zu bytes", slot.c_str(), text.size());
            result = 1;
        } else {
            Log("cloud: %s not saved: %s", slot.c_str(), why.c_str());
            result = 0;
        }
    }
    if (State().settings.SendSaveResult) State().settings.SendSaveResult(result);
}

void Load(const std::string& slot) {
    // Only a negative result lets the folder be read; otherwise the callback gets the mode's
    // number with an empty text.
    int result = ModeResult();
    std::string text;
    if (result < 0) {
        std::string why;
        switch (State().folder.read(slot, &text, &why)) {
            case CloudFolder::Status::kOk:
                LogVerbose("cloud: %s loaded, %zu bytes", slot.c_str(), text.size());
                result = 1;
                break;
            case CloudFolder::Status::kMissing:
                LogVerbose("cloud: no %s stored", slot.c_str());
                result = 2;
                break;
            case CloudFolder::Status::kFailed:
                Log("cloud: %s not loaded: %s", slot.c_str(), why.c_str());
                result = 0;
                break;
        }
    }
    if (State().settings.SendLoadResult) State().settings.SendLoadResult(result, text);
}

void AskToUpload() {
    const bool ko = DesktopHostScreen().korean();
    const unsigned generation = State().generation;
    const bool shown = DesktopHostScreen().showDialog(
        2, ko ? "클라우드에 업로드할까요?" : "Upload to the cloud?",
        ko ? "클라우드에 있는 저장을 지금의 진행 상황으로 바꿉니다."
           : "The copy in the cloud is replaced by your progress on this device.",
        [generation](int answer) {
            // The reply is posted rather than handled inside the dialog's callback, and the
            // generation is compared when the posted task runs, so a reinstall in between is
            // noticed too.
            Host::get().post([generation, answer] {
                if (generation == State().generation && State().dialogMess)
                    State().dialogMess(2, answer);
            });
        });
    if (!shown) Log("host: a dialog is open, the upload is not offered");
}

void MenuChosen(HostScreen::MenuItem item) {
    if (item == HostScreen::MenuItem::kUpload) {
        AskToUpload();
        return;
    }
    // Any item other than kUpload ends up here.
    const unsigned generation = State().generation;
    Host::get().post([generation] {
        if (generation == State().generation && State().settings.LoadUploadInfo)
            State().settings.LoadUploadInfo();
    });
}

}  // namespace

void InstallDesktopCloud(const DesktopCloudSettings& settings,
                         std::function<void(int kind, int answer)> dialogMess) {
    CloudState& state = State();
    // Raising the number makes everything still queued for the previous installation stale.
    ++state.generation;
    state.settings = settings;
    state.dialogMess = std::move(dialogMess);
    state.folder = CloudFolder(settings.folder.empty() ? DefaultCloudFolder() : settings.folder);
    state.connectionLost = false;

    Host& host = Host::get();
    host.provide("SaveGoogle", "([B[B)I", [](const std::vector<HostValue>& args) {
        const std::string slot = args.size() > 0 ? args[0].bytes : std::string();
        const std::string text = args.size() > 1 ? args[1].bytes : std::string();
        // The closure owns copies because Save runs after this call has returned. The 1 returned
        // below says only that the request was taken; the outcome comes through SendSaveResult. A
        // missing argument becomes an empty slot name, which the folder refuses.
        Answer([slot, text] { Save(slot, text); });
        return HostValue::Int(1);
    });
    host.provide("LoadGoogle", "([B)V", [](const std::vector<HostValue>& args) {
        const std::string slot = args.empty() ? std::string() : args[0].bytes;
        Answer([slot] { Load(slot); });
        return HostValue::Void();
    });

    const std::function<int()> procState = settings.GetProcState;
    // Without a GetProcState callback the condition is true; with one, it is true for any nonzero
    // state.
    DesktopHostScreen().setMenu(MenuChosen, [procState] { return !procState || procState() != 0; });
}

bool DesktopCloudTakeLostConnection() {
    // Reading clears the flag, so one loss is reported once, until another request meets the
    // offline mode.
    return std::exchange(State().connectionLost, false);
}

}  // namespace pf
