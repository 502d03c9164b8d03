#include "app_setup.h"

#include "app_network.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>

#include "backends/host/desktop_host.h"
#include "backends/host/desktop_match.h"
#include "backends/host/host_overlay.h"
#include "backends/host/match_overlay.h"
#include "bridge/jni_ctrl.h"
#include "bridge/native_callbacks.h"
#include "core/globals.h"
#include "core/process.h"
#include "core/random.h"
#include "net/http_ctrl.h"
#include "platform/download.h"
#include "platform/file_utils.h"
#include "platform/host.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "shell/main_frame.h"
#include "shell/resource_folder.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DefaultDataDir() {
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/vorel-tamble/";
    if (const char* home = getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/vorel-tamble/";
    return "./vorel-tamble-data/";
}

// A fresh folder per headless run, so that no earlier run's save changes what this one draws.
std::string TempDataDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-data-XXXXXX";
    if (!mkdtemp(pattern.data())) return "./tamble-data/";
    return pattern + "/";
}

// key=value lines; '#' starts a comment.
std::string SettingFromFile(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line.substr(0, eq) == key) return line.substr(eq + 1);
    }
    return {};
}

}  // namespace

std::string Setting(const std::string& dataDir, const char* env, const char* key) {
    if (const char* value = getenv(env); value && *value) return value;
    return SettingFromFile(dataDir + "settings.cfg", key);
}

namespace {

// The account the game server knows this machine by when no game-service id is set: the
// server refuses an empty one. Made once, kept in the writable folder.
std::string LocalPlayerId(const std::string& writable) {
    const std::string path = writable + "player.id";
    std::string id;
    std::getline(std::ifstream(path), id);
    if (!id.empty()) return id;
    std::random_device random;
    char text[40];
    snprintf(text, sizeof text, "desktop-%08x%08x%08x", random(), random(), random());
    id = text;
    std::ofstream out(path, std::ios::trunc);
    out << id << "\n";
    if (!out) pf::Log("cannot keep the player id in %s", path.c_str());
    return id;
}

// The cloud's folder: --cloud, TAMBLE_CLOUD_DIR or "cloud_dir=", else the default beside the
// player's data; a run on a temporary data folder gets a temporary cloud as well, so that a
// try-out never replaces the player's cloud copy. TAMBLE_CLOUD or "cloud=" sets how it answers.
bool SetUpCloud(const AppOptions& options, const std::string& writable, bool temporaryData,
                pf::DesktopCloudSettings* cloud, std::string* error) {
    cloud->folder = options.cloudDir.empty() ? Setting(writable, "TAMBLE_CLOUD_DIR", "cloud_dir")
                                             : options.cloudDir;
    if (cloud->folder.empty() && temporaryData) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-cloud-XXXXXX";
        cloud->folder = mkdtemp(pattern.data()) ? pattern + "/" : "./tamble-cloud/";
    }
    const std::string mode = Setting(writable, "TAMBLE_CLOUD", "cloud");
    if (!mode.empty() && !pf::ParseCloudMode(mode, &cloud->mode)) {
        *error = "cloud is on, fail or offline, not " + mode;
        return false;
    }
    cloud->SendSaveResult = Native_SendSaveResult;
    cloud->SendLoadResult = [](int result, const std::string& text) {
        Native_SendLoadResult(result, text.data(), static_cast<int>(text.size()));
    };
    cloud->LoadUploadInfo = Native_LoadUploadInfo;
    cloud->GetProcState = Native_GetProcState;
    return true;
}

// A match room is asked for once, when the title is first shown, as a phone's game service
// opens one from its own lobby; a player who starts a game alone meanwhile leaves it, so that
// an opponent arriving later does not break into that game.
void MatchFollowsTheScreen() {
    static bool asked = false;
    pf::DesktopMatch& match = pf::DesktopMatch::get();
    if (!match.enabled() || !g_JniCtrl) {
        asked = false;
        return;
    }
    const pf::DesktopMatch::Phase phase = match.phase();
    const bool inRoom = phase == pf::DesktopMatch::Phase::kJoining ||
                        phase == pf::DesktopMatch::Phase::kWaiting ||
                        phase == pf::DesktopMatch::Phase::kMatched;
    if (inRoom && g_ProcState == PROC_GAME && g_JniCtrl->isSinglePlay()) g_JniCtrl->LeftRoom();
    if (asked || g_ProcState != PROC_TITLE) return;
    asked = true;
    g_JniCtrl->MakeRoom();
}

}  // namespace

std::string ResourceFolder(const AppOptions& options) {
    if (!options.resourceDir.empty()) return options.resourceDir;
    const char* env = getenv("TAMBLE_RES");
    return env && *env ? env : DefaultResourceFolder();
}

bool PrepareApp(const AppOptions& options, bool headless, AppContext* context, std::string* error) {
    pf::FileUtils& files = pf::FileUtils::get();
    const std::string res = ResourceFolder(options);
    if (!IsFolder(res)) {
        *error = "no resource folder at " + res + " (build the assets, or pass --res DIR)";
        return false;
    }
    files.setResourceRoot(res);
    // A try-out with stages unlocked keeps off the player's own save unless told otherwise.
    const bool fresh = headless || options.unlockStages > 0;
    context->dataDir =
        options.dataDir.empty() ? (fresh ? TempDataDir() : DefaultDataDir()) : options.dataDir;
    files.setWritablePath(context->dataDir);

    pf::DesktopHostSettings host;
    host.language = options.lang.empty() ? pf::DesktopLanguageFromEnvironment() : options.lang;
    host.screenWidth = options.screenWidth;
    host.screenHeight = options.screenHeight;
    host.playerId = Setting(files.writablePath(), "TAMBLE_PLAYER_ID", "player_id");
    host.playerKey = Setting(files.writablePath(), "TAMBLE_PLAYER_KEY", "player_key");
    const bool korean = pf::DesktopLanguageCode(host.language) == "ko";
    if (korean && host.playerId.empty()) host.playerId = LocalPlayerId(files.writablePath());
    std::string serviceKey;
    std::string keyError;
    if (!GameServiceKey(options, files.writablePath(), korean, &serviceKey, &keyError)) {
        // The game still runs; the server then refuses the login, as it would a forged one.
        pf::Log("no game-service key: %s", keyError.c_str());
    } else if (!serviceKey.empty()) {
        host.issuePlayerKey = PlayerKeyIssuer(serviceKey, host.playerId);
    }
    const std::string nick = Setting(files.writablePath(), "TAMBLE_PLAYER_NICK", "player_nick");
    if (!nick.empty()) host.playerNick = nick;
    const std::string service =
        Setting(files.writablePath(), "TAMBLE_GAME_SERVICE", "game_service");
    if (!service.empty() && !pf::ParseGameServiceMode(service, &host.gameService)) {
        *error = "game_service is succeed, fail or refuse, not " + service;
        return false;
    }
    host.adsAvailable = Setting(files.writablePath(), "TAMBLE_ADS", "ads") != "off";
    if (!SetUpCloud(options, files.writablePath(), fresh && options.dataDir.empty(), &host.cloud,
                    error))
        return false;
    host.openUrls = !headless;
    host.setClipboard = context->setClipboard;
    pf::DesktopHostCallbacks& c = host.callbacks;
    c.SendGooglInfo = [](const std::string& id, const std::string& name) {
        Native_SendGooglInfo(id.data(), static_cast<int>(id.size()), name.data(),
                             static_cast<int>(name.size()));
    };
    c.SendRankInfo = [](const std::string& text) {
        Native_SendRankInfo(text.data(), static_cast<int>(text.size()));
    };
    c.SendEnterUserNick = [](const std::string& name) {
        Native_SendEnterUserNick(name.data(), static_cast<int>(name.size()));
    };
    c.SendConnectError = Native_SendConnectError;
    c.LogOutState = Native_LogOutState;
    c.SetLoadBanner = Native_SetLoadBanner;
    c.DialogMess = Native_DialogMess;
    c.startAD = Native_startAD;
    c.endAD = Native_endAD;
    c.SkippAd = Native_SkippAd;
    c.nativeNotifyFinish = Native_nativeNotifyFinish;
    // An interstitial covers the game as another app would on a phone.
    c.enterBackground = [context] {
        if (context->app) context->app->applicationDidEnterBackground();
    };
    c.enterForeground = [context] {
        if (context->app) context->app->applicationWillEnterForeground();
    };
    pf::InstallDesktopHost(host);
    if (!SetUpGameServer(options, files.writablePath(), korean, error)) return false;
    const std::string account =
        host.playerId.empty() ? LocalPlayerId(files.writablePath()) : host.playerId;
    if (!SetUpMatch(options, files.writablePath(), host, account, error)) return false;

    InstallHttpTransport(files.writablePath(), headless);

    g_UnlockedStages = options.unlockStages;
    // The game uses the C library's generator (counted, core/random.h); headless runs replay
    // with a fixed seed.
    SeedRandom(options.seedGiven ? options.seed
               : headless        ? 1u
                                 : static_cast<unsigned>(time(nullptr)));
    return true;
}

bool LaunchApp(AppContext* context, std::string* error) {
    context->app = std::make_unique<AppDelegate>();
    if (!context->app->applicationDidFinishLaunching()) {
        *error = "the application did not start";
        return false;
    }
    context->overlay = pf::HostOverlay::create();
    pf::Director::get().runningScene()->addChild(context->overlay, 1000);
    if (pf::DesktopMatch::get().enabled()) {
        pf::MatchOverlay::Actions actions;
        actions.offerJoin = [] {
            return g_ProcState == PROC_TITLE && g_JniCtrl && g_JniCtrl->isSinglePlay();
        };
        actions.join = [] {
            if (g_JniCtrl) g_JniCtrl->MakeRoom();
        };
        actions.cancel = [] {
            if (g_JniCtrl) g_JniCtrl->LeftRoom();
        };
        actions.korean = g_Korean;
        // Between the title's help button and its bottom panel.
        const pf::Vec2 low = MainFrame::ToEngine(180, 900), high = MainFrame::ToEngine(460, 848);
        actions.findButton = {low.x, low.y, high.x - low.x, high.y - low.y};
        context->matchOverlay = pf::MatchOverlay::create(std::move(actions));
        pf::Director::get().runningScene()->addChild(context->matchOverlay, 999);
    }
    return true;
}

void DispatchTouches(AppContext& context, pf::Director::TouchPhase phase,
                     const std::vector<pf::Touch>& touches) {
    std::vector<pf::Touch> game;
    for (const pf::Touch& touch : touches) {
        bool taken = false;
        if (context.overlay) {
            switch (phase) {
                case pf::Director::TouchPhase::kBegan:
                    taken = context.overlay->touchBegan(touch.location);
                    break;
                case pf::Director::TouchPhase::kMoved:
                    taken = context.overlay->touchMoved(touch.location);
                    break;
                default:
                    taken = context.overlay->touchEnded(touch.location);
                    break;
            }
        }
        if (!taken && context.matchOverlay && !(context.overlay && context.overlay->modal())) {
            if (phase == pf::Director::TouchPhase::kBegan)
                taken = context.matchOverlay->touchBegan(touch.location);
            else if (phase != pf::Director::TouchPhase::kMoved)
                taken = context.matchOverlay->touchEnded(touch.location);
        }
        if (!taken) game.push_back(touch);
    }
    if (!game.empty()) pf::Director::get().dispatchTouches(phase, game);
}

void DispatchMouseWheel(AppContext& context, int steps) {
    if (context.overlay && context.overlay->modal()) return;
    pf::Director::get().dispatchMouseWheel(steps);
}

void RunPendingCallbacks() {
    pf::Host::get().runCallbacks();
    pf::HttpClient::get().dispatchResponses();
    pf::DesktopMatch::get().pump();
    MatchFollowsTheScreen();
}

void ShutdownApp(AppContext* context) {
    pf::DesktopMatch::get().shutdown();
    if (context->app) context->app->applicationWillTerminate();
    // A transport's connection must go while its TLS library is still set up, not with the
    // client's static at exit.
    pf::HttpClient::get().shutdown();
    pf::HttpClient::get().setTransport(nullptr);
}
