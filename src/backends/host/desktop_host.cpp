/*
 * Answers the game's calls to its host on a desktop or in a web page, and sends results back as
 * callbacks. InstallDesktopHost copies the settings into one process-wide state and registers a
 * handler for each method name. Answers go out through Post or PostAt, which drop them if a newer
 * install has raised the generation meanwhile. Advertisements and dialogs appear on the single
 * HostScreen, and the functions handed to it there report the outcome to the game. The state has
 * no lock, so this code belongs on the main thread.
 */
#include "backends/host/desktop_host.h"

#include <strings.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/log.h"

extern char** environ;

namespace pf {

namespace {

// Signatures in the JNI manner: arguments in parentheses, then the result, with [B for a byte
// array and V for nothing. This one takes no arguments and returns bytes.
const char kBytesToBytes[] = "()[B";
const char kBytesToVoid[] = "([B)V";
const char kVoid[] = "()V";

// What the handlers share between calls. fullAd goes from kNone through kLoading to kReady and
// back: code 4 of SetAdMob starts a load, the delayed answer settles it, and a showing under code
// 2 uses it up. Rewarded videos leave it alone.
struct DesktopState {
    unsigned generation = 0;  // callbacks posted for an earlier install are dropped
    DesktopHostSettings settings;
    GameServiceSim service;
    enum class FullAd { kNone, kLoading, kReady } fullAd = FullAd::kNone;
};

DesktopState& State() {
    static DesktopState state;
    return state;
}

const DesktopHostCallbacks& Callbacks() {
    return State().settings.callbacks;
}

bool Korean() {
    return DesktopLanguageCode(State().settings.language) == "ko";
}

// A missing argument reads as empty text here and as 0 in IntArg, so the handlers need not count
// what they were given.
std::string TextArg(const std::vector<HostValue>& args, size_t i = 0) {
    return i < args.size() ? args[i].bytes : std::string();
}

int64_t IntArg(const std::vector<HostValue>& args, size_t i = 0) {
    return i < args.size() ? args[i].i : 0;
}

// Runs fn between frames, unless the host was installed again meanwhile.
void Post(std::function<void()> fn) {
    // Taken now and compared when fn runs: work posted under generation 3 is dropped if an install
    // has made it 4 by then.
    const unsigned generation = State().generation;
    Host::get().post([generation, fn = std::move(fn)] {
        if (generation == State().generation) fn();
    });
}

// The same, once the clock reaches `due`.
void PostAt(int64_t due, std::function<void()> fn) {
    const unsigned generation = State().generation;
    Host::get().postAt(due, [generation, fn = std::move(fn)] {
        if (generation == State().generation) fn();
    });
}

// The arguments are copied, since the caller's may be gone when the post runs. The callback is
// held by reference, so pass only one that lives in State().settings, which a new install assigns
// in place, and never a temporary.
template <typename F, typename... Args>
void Notify(const F& callback, Args... args) {
    Post([&callback, args...] {
        if (callback) callback(args...);
    });
}

// Ends the interstitial by the clock while it shows.
void WatchAd() {
    // Each run posts the next while an advertisement is up, which keeps the screen's clock going.
    // The chain ends when the advertisement is gone or a new install drops the pending post.
    Post([] {
        HostScreen& screen = DesktopHostScreen();
        screen.update(NowMilliseconds());
        if (screen.ad() != HostScreen::Ad::kNone) WatchAd();
    });
}

// False when the screen refuses the advertisement; nothing is posted then. Otherwise the game is
// sent enterBackground, then startAD for a rewarded one, and at the end the outcome followed by
// enterForeground.
bool ShowInterstitial(HostScreen::Ad kind) {
    const DesktopHostSettings& s = State().settings;
    const int64_t duration = kind == HostScreen::Ad::kRewarded ? s.rewardedAdMs : s.fullScreenAdMs;
    const bool rewarded = kind == HostScreen::Ad::kRewarded;
    const bool shown =
        DesktopHostScreen().showAd(kind, duration, NowMilliseconds(), [rewarded](bool done) {
            // Both arms name members of one type, so the choice yields a reference into the
            // settings and not a temporary, as Notify needs.
            if (rewarded) Notify(done ? Callbacks().endAD : Callbacks().SkippAd);
            Notify(Callbacks().enterForeground);
        });
    if (!shown) return false;
    Notify(Callbacks().enterBackground);
    if (rewarded) Notify(Callbacks().startAD);
    WatchAd();
    return true;
}

void SetAdMob(int code) {
    DesktopState& state = State();
    switch (code) {
        case 0:
        case 1:
        case 6:
            LogVerbose("host: banner %s", code == 0   ? "hidden"
                                          : code == 1 ? "shown"
                                                      : "menu layout");
            break;
        case 2:
            if (state.fullAd != DesktopState::FullAd::kReady) {
                Log("host: no full-screen advertisement loaded");
            } else if (ShowInterstitial(HostScreen::Ad::kFullScreen)) {
                // Used up only once it has been shown. If the screen refused it, it stays kReady
                // and the next code 2 can try again.
                state.fullAd = DesktopState::FullAd::kNone;
            }
            break;
        case 4:
            // A request while one is loading or ready is ignored, so one load is pending at a
            // time. With the default delay of 2000 ms, a request at 10000 is answered at 12000.
            if (state.fullAd != DesktopState::FullAd::kNone) break;
            state.fullAd = DesktopState::FullAd::kLoading;
            PostAt(NowMilliseconds() + state.settings.adLoadDelayMs, [] {
                // Availability is read when the load ends. Without it the state falls back to
                // kNone, so a later code 4 may ask again.
                const bool loaded = State().settings.adsAvailable;
                State().fullAd =
                    loaded ? DesktopState::FullAd::kReady : DesktopState::FullAd::kNone;
                if (Callbacks().SetLoadBanner) Callbacks().SetLoadBanner(loaded ? 1 : 0);
            });
            break;
        case 5:
            Log("host: full-screen advertisement failed to load");
            break;
        default:
            LogVerbose("host: advertisement code %d", code);
            break;
    }
}

// Rewarded videos have no loading step and do not look at fullAd. A request that cannot be met
// ends in a toast or a log line, without a callback.
void PlayRewardedAd() {
    if (!State().settings.adsAvailable) {
        Log("host: no rewarded video available");
        DesktopHostScreen().showToast(
            Korean() ? "지금은 볼 수 있는 광고가 없습니다" : "No video available right now",
            NowMilliseconds());
        return;
    }
    if (!ShowInterstitial(HostScreen::Ad::kRewarded)) Log("host: an advertisement is showing");
}

// The scheme matches in either case. OpenSite asks this before it launches a browser, so file
// paths and other schemes are just logged.
bool IsWebAddress(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 ||
           strncasecmp(url.c_str(), "https://", 8) == 0;
}

#ifdef __EMSCRIPTEN__
// The page is already in a browser: a new tab, which learns nothing of this page.
EM_JS(void, tamble_open_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });

void OpenInBrowser(const std::string& url) {
    tamble_open_tab(url.c_str());
}
#else
// Passed as one argument, never through a shell; the child is reaped off the main thread.
void OpenInBrowser(const std::string& url) {
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid;
    // The result is an error number, not -1, and pid has no meaning unless it is 0.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log("host: no browser to open %s", url.c_str());
        return;
    }
    // Without the wait a finished launcher would stay behind as a zombie process. The thread has
    // its own copy of pid because it outlives this call.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}
#endif

HostValue Void() {
    return HostValue::Void();
}

}  // namespace

HostScreen& DesktopHostScreen() {
    static HostScreen screen;
    return screen;
}

// Only the first two letters count: "ko_KR.UTF-8" and "KO" give "ko", while "C" and an empty text
// give "en".
std::string DesktopLanguageCode(const std::string& locale) {
    return strncasecmp(locale.c_str(), "ko", 2) == 0 ? "ko" : "en";
}

std::string DesktopLanguageFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        // A variable that is set but empty is passed over. The first one with a value decides, so
        // LC_ALL=C gives "en" even if LANG is ko_KR.
        if (value && *value) return DesktopLanguageCode(value);
    }
    return "en";
}

void InstallDesktopHost(const DesktopHostSettings& settings) {
    DesktopState& state = State();
    state.settings = settings;
    state.service = GameServiceSim(settings.gameService, settings.signInDelayMs);
    state.fullAd = DesktopState::FullAd::kNone;
    // Answers still pending from the earlier install now fail the check in Post and PostAt, and
    // those posted from here on pass it.
    ++state.generation;
    DesktopHostScreen().reset();
    // Korean() reads the stored settings, so they have to be assigned before this.
    DesktopHostScreen().setKorean(Korean());
    InstallDesktopCloud(settings.cloud, settings.callbacks.DialogMess);

    Host& host = Host::get();
    // A ';' would shift every later field of the reply.
    if (settings.playerId.find(';') != std::string::npos ||
        settings.playerKey.find(';') != std::string::npos)
        Log("host: player id or key contains ';', the account fields will be misread");

    const std::string language = DesktopLanguageCode(settings.language) + ";";
    // The last field ends in ';' too: the default size reads "1080;1920;".
    const std::string size =
        std::to_string(settings.screenWidth) + ";" + std::to_string(settings.screenHeight) + ";";
    const std::string id = settings.playerId;
    const std::string key = settings.playerKey;
    const std::function<std::string()> issue = settings.issuePlayerKey;

    host.provide("PhoneInfoEng", kBytesToBytes,
                 [language](const std::vector<HostValue>&) { return HostValue::Bytes(language); });
    host.provide("PhoneSize", kBytesToBytes,
                 [size](const std::vector<HostValue>&) { return HostValue::Bytes(size); });
    // With an issuer set, each request makes a new key and the stored one is not used. The reply
    // holds the key, so keep it out of the log.
    host.provide("PhoneInfo", kBytesToBytes, [id, key, issue](const std::vector<HostValue>&) {
        return HostValue::Bytes(id + ";" + (issue ? issue() : key) + ";");
    });
    host.provide("ShowLog", kBytesToVoid, [](const std::vector<HostValue>& args) {
        LogVerbose("host: %s", TextArg(args).c_str());
        return Void();
    });
    host.provide("ShowToast", kBytesToVoid, [](const std::vector<HostValue>& args) {
        Log("toast: %s", TextArg(args).c_str());
        DesktopHostScreen().showToast(TextArg(args), NowMilliseconds());
        return Void();
    });
    host.provide("ShowShare", kBytesToVoid, [](const std::vector<HostValue>& args) {
        const std::string text = TextArg(args);
        Log("share: %s", text.c_str());
        if (State().settings.setClipboard) State().settings.setClipboard(text);
        return Void();
    });
    host.provide("OpenSite", kBytesToVoid, [](const std::vector<HostValue>& args) {
        const std::string url = TextArg(args);
        Log("open: %s", url.c_str());
        if (State().settings.openUrls && IsWebAddress(url)) OpenInBrowser(url);
        return Void();
    });
    host.provide("vibrate", kVoid, [](const std::vector<HostValue>&) {
        LogVerbose("vibrate");
        return Void();
    });
    host.provide("ExitGame", "(I)V", [](const std::vector<HostValue>&) {
        Notify(Callbacks().nativeNotifyFinish);
        return Void();
    });

    // The game service.
    host.provide("googleConnect", kVoid, [](const std::vector<HostValue>&) {
        // An offline cloud stands for a lost network: the reconnection cannot reach the service.
        if (DesktopCloudTakeLostConnection()) {
            // The failure takes as long as a sign-in would, and the service is not asked. Taking
            // the flag clears it, so the next attempt goes to the service unless the cloud has
            // been lost again.
            PostAt(NowMilliseconds() + State().settings.signInDelayMs, [] {
                if (Callbacks().SendConnectError) Callbacks().SendConnectError();
            });
            return Void();
        }
        State().service.connect(NowMilliseconds());
        return Void();
    });
    host.provide("ReadyGoogle", "()I", [](const std::vector<HostValue>&) {
        DesktopState& s = State();
        // The service is told the time on each call. Once takeIdentity reports an identity, the id
        // and nick go out as a separate callback, while the number returned is the game's direct
        // answer.
        const int answer = s.service.ready(NowMilliseconds());
        if (s.service.takeIdentity()) {
            Log("host: signed in as %s", s.settings.playerNick.c_str());
            Notify(Callbacks().SendGooglInfo, s.settings.playerId, s.settings.playerNick);
        }
        return HostValue::Int(answer);
    });
    host.provide("GetUserNickName", "()I", [](const std::vector<HostValue>&) {
        return HostValue::Int(State().service.nickNameReady(NowMilliseconds()));
    });
    host.provide("LoadUserInfo", kVoid, [](const std::vector<HostValue>&) {
        Notify(Callbacks().SendEnterUserNick, State().settings.playerNick);
        return Void();
    });
    host.provide("googleLogOut", kVoid, [](const std::vector<HostValue>&) {
        const int result = State().service.logOut(NowMilliseconds());
        Log("host: sign-out %s", result ? "done" : "without a signed-in player");
        Notify(Callbacks().LogOutState, result);
        return Void();
    });
    host.provide("SendShowAchievement", kVoid, [](const std::vector<HostValue>&) {
        LogVerbose("host: achievements shown");
        return Void();
    });
    host.provide("SendShowLeaderBoard", kVoid, [](const std::vector<HostValue>&) {
        LogVerbose("host: leaderboards shown");
        return Void();
    });
    host.provide("SendUpdateAchieve", "(II)V", [](const std::vector<HostValue>& args) {
        LogVerbose("host: achievement %lld by %lld", static_cast<long long>(IntArg(args, 0)),
                   static_cast<long long>(IntArg(args, 1)));
        return Void();
    });
    host.provide("SendUpdateLeaderBoard", "(JJJJ)V", [](const std::vector<HostValue>&) {
        LogVerbose("host: leaderboards updated");
        return Void();
    });
    // The rank is 1 whichever board is asked for: board 3 gives "3;0;1;".
    host.provide("SendGetRank", "(I)V", [](const std::vector<HostValue>& args) {
        // Board; a field the game does not read; the rank.
        Notify(Callbacks().SendRankInfo, std::to_string(IntArg(args)) + ";0;1;");
        return Void();
    });

    // Advertisements, dialogs.
    host.provide("SetAdMob", "(I)V", [](const std::vector<HostValue>& args) {
        SetAdMob(static_cast<int>(IntArg(args)));
        return Void();
    });
    host.provide("PlayUnityAd", kVoid, [](const std::vector<HostValue>&) {
        PlayRewardedAd();
        return Void();
    });
    host.provide("CreateDialog", "(I[B[B)V", [](const std::vector<HostValue>& args) {
        const int kind = static_cast<int>(IntArg(args, 0));
        const std::string title = TextArg(args, 1);
        LogVerbose("host: dialog %d: %s / %s", kind, title.c_str(), TextArg(args, 2).c_str());
        // A dialog that is shown reports its own kind with the answer, so the game can tell which
        // one was answered. A refused one gets no DialogMess.
        if (!DesktopHostScreen().showDialog(kind, title, TextArg(args, 2), [kind](int answer) {
                Notify(Callbacks().DialogMess, kind, answer);
            })) {
            Log("host: a dialog is open, dialog %d dropped", kind);
        }
        return Void();
    });
    host.provide("InstallCheck", "(I)I",
                 [](const std::vector<HostValue>&) { return HostValue::Int(0); });
}

}  // namespace pf
