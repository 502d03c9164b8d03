#include "app_setup.h"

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
#include "backends/http/curl_transport.h"
#include "backends/http/download_file.h"
#include "bridge/jni_ctrl.h"
#include "bridge/native_callbacks.h"
#include "core/globals.h"
#include "core/process.h"
#include "net/http_ctrl.h"
#include "platform/download.h"
#include "platform/file_utils.h"
#include "platform/host.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "server/match_relay.h"
#include "server/server.h"
#include "server/server_log.h"
#include "server/sns_token.h"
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

std::string Setting(const std::string& dataDir, const char* env, const char* key) {
    if (const char* value = getenv(env); value && *value) return value;
    return SettingFromFile(dataDir + "settings.cfg", key);
}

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

constexpr char kEmbeddedKeyFile[] = "sns.key";

// The game's own server, stopped when the program ends.
std::unique_ptr<tamble::GameServer>& EmbeddedServer() {
    static std::unique_ptr<tamble::GameServer> server;
    return server;
}

// How long a game-service token made here stays good: the game asks for one at start and
// logs in with it soon after.
constexpr int64_t kTokenSeconds = 3600;

std::string ServerUrl(const AppOptions& options, const std::string& writable) {
    return options.server.empty() ? Setting(writable, "TAMBLE_SERVER", "server") : options.server;
}

// The game service's key: TAMBLE_SNS_KEY_FILE or "sns_key_file=" (the file a server's operator
// hands out), else, for the game's own server, the one it shares with this host, made on
// first use in the writable folder. Empty when there is none: the host then hands out
// player_key as it is.
bool GameServiceKey(const AppOptions& options, const std::string& writable, bool korean,
                    std::string* key, std::string* error) {
    const std::string file = Setting(writable, "TAMBLE_SNS_KEY_FILE", "sns_key_file");
    if (!file.empty()) return tamble::ReadSnsKeyFile(file, key, error);
    if (!korean || !ServerUrl(options, writable).empty()) return true;
    return tamble::ReadOrMakeSnsKeyFile(writable + kEmbeddedKeyFile, key, error);
}

// The game server's address: --server, TAMBLE_SERVER or "server=" in settings.cfg. Without one
// a Korean game starts its own server on loopback, its database in the writable folder, so that
// Korean mode works on a fresh machine with no set-up. English games never talk to a server.
bool SetUpGameServer(const AppOptions& options, const std::string& writable, bool korean,
                     std::string* error) {
    const std::string url = ServerUrl(options, writable);
    if (!url.empty()) {
        std::string why;
        if (CHttpCtrl::SetServerUrl(url, &why)) return true;
        *error = "game server address refused: " + why;
        return false;
    }
    CHttpCtrl::SetServerUrl("");
    if (!korean || EmbeddedServer()) return true;
    // One line a request: wanted when looking into the server, noise otherwise.
    tamble::SetServerLogSink(
        [](const std::string& line) { pf::LogVerbose("server: %s", line.c_str()); });
    int port = 0;
    std::string why;
    EmbeddedServer() = tamble::StartEmbeddedServer(writable + "players.db",
                                                   writable + kEmbeddedKeyFile, &port, &why);
    if (!EmbeddedServer()) {
        // The game still runs; every request then offers the network popup's retry.
        pf::Log("the game's own server did not start: %s", why.c_str());
        tamble::SetServerLogSink(nullptr);
        return true;
    }
    CHttpCtrl::SetServerUrl("http://127.0.0.1:" + std::to_string(port));
    pf::Log("the game's own server listens on 127.0.0.1:%d", port);
    return true;
}

// The match relay: --match, TAMBLE_MATCH or "match_server=", and --room. A match needs the
// game-service key (sns_key_file, as for a game server of one's own) to prove the account.
bool SetUpMatch(const AppOptions& options, const std::string& writable,
                const pf::DesktopHostSettings& host, std::string* error) {
    pf::DesktopMatchSettings match;
    const std::string url =
        options.match.empty() ? Setting(writable, "TAMBLE_MATCH", "match_server") : options.match;
    if (url.empty()) {
        pf::DesktopMatch::get().configure(match);
        return true;
    }
    if (const std::string why = CHttpCtrl::CheckServerUrl(url); !why.empty()) {
        *error = "match server address refused: " + why;
        return false;
    }
    if (!tamble::IsMatchRoomName(options.room)) {
        *error = "--room is up to 32 letters, digits, '-', '_' or '.'";
        return false;
    }
    const size_t authority = url.find("://") + 3;
    match.baseUrl = url.substr(0, url.find('/', authority)) + tamble::kMatchPath;
    match.room = options.room;
    match.account = host.playerId.empty() ? LocalPlayerId(writable) : host.playerId;
    match.nick = host.playerNick;
    if (host.issuePlayerKey) {
        match.token = host.issuePlayerKey;
    } else {
        std::string key, why;
        const std::string file = Setting(writable, "TAMBLE_SNS_KEY_FILE", "sns_key_file");
        if (file.empty() || !tamble::ReadSnsKeyFile(file, &key, &why))
            pf::Log("a match needs the game-service key (sns_key_file): %s",
                    file.empty() ? "none is set" : why.c_str());
        const std::string account = match.account;
        match.token = [key, account] {
            return key.empty()
                       ? std::string()
                       : tamble::MakeSnsToken(key, account,
                                              static_cast<int64_t>(time(nullptr)) + kTokenSeconds);
        };
    }
    const std::string ca = Setting(writable, "TAMBLE_CA_FILE", "ca_file");
    match.transport = [ca] {
        auto transport = std::make_shared<pf::CurlTransport>();
        if (!ca.empty()) transport->setCaFile(ca);
        return transport;
    };
    pf::DesktopMatchCallbacks& c = match.callbacks;
    c.SendEnterUserNick = [](const std::string& nick) {
        Native_SendEnterUserNick(nick.data(), static_cast<int>(nick.size()));
    };
    c.SendEnterOppNick = [](const std::string& nick) {
        Native_SendEnterOppNick(nick.data(), static_cast<int>(nick.size()));
    };
    c.RecvPacket = [](const std::string& packet) {
        Native_RecvPacket(packet.data(), static_cast<int>(packet.size()));
    };
    c.DisconnectOppsite = Native_DisconnectOppsite;
    pf::DesktopMatch::get().configure(match);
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
        host.issuePlayerKey = [serviceKey, id = host.playerId] {
            return tamble::MakeSnsToken(serviceKey, id,
                                        static_cast<int64_t>(time(nullptr)) + kTokenSeconds);
        };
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
    if (!SetUpMatch(options, files.writablePath(), host, error)) return false;

    auto transport = std::make_shared<pf::CurlTransport>();
    const std::string ca = Setting(files.writablePath(), "TAMBLE_CA_FILE", "ca_file");
    if (!ca.empty()) transport->setCaFile(ca);
    pf::HttpClient::get().setTransport(transport);
    pf::HttpClient::get().setSynchronous(headless);
    pf::SetDownloader([ca](const std::string& url, const std::string& path, std::string* why) {
        pf::DownloadOptions download;
        download.caFile = ca;
        return pf::DownloadToFile(url, path, why, download);
    });

    g_UnlockedStages = options.unlockStages;
    // The game uses the C library's generator; headless runs replay with a fixed seed.
    srand(options.seedGiven ? options.seed : headless ? 1u : static_cast<unsigned>(time(nullptr)));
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
    // The transport's curl handle keeps its TLS connection; it must go while OpenSSL is still
    // set up, not with the client's static at exit, after OpenSSL's own exit handler.
    pf::HttpClient::get().shutdown();
    pf::HttpClient::get().setTransport(nullptr);
}
