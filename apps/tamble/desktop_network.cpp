// The desktop's way to its server: curl, and the game's own server embedded when no address is
// set.
#include <ctime>
#include <memory>

#include "app_network.h"
#include "backends/host/desktop_match.h"
#include "backends/http/curl_transport.h"
#include "backends/http/download_file.h"
#include "bridge/native_callbacks.h"
#include "net/http_ctrl.h"
#include "platform/download.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "server/match_relay.h"
#include "server/server.h"
#include "server/server_log.h"
#include "server/sns_token.h"

namespace {

constexpr char kEmbeddedKeyFile[] = "sns.key";

// The game's own server, stopped when the program ends.
std::unique_ptr<tamble::GameServer>& EmbeddedServer() {
    static std::unique_ptr<tamble::GameServer> server;
    return server;
}

// How long a game-service token made here stays good: the game asks for one at start and
// logs in with it soon after.
constexpr int64_t kTokenSeconds = 3600;

}  // namespace

std::function<std::string()> PlayerKeyIssuer(const std::string& key, const std::string& id) {
    return [key, id] {
        return tamble::MakeSnsToken(key, id, static_cast<int64_t>(time(nullptr)) + kTokenSeconds);
    };
}

namespace {

std::string ServerUrl(const AppOptions& options, const std::string& writable) {
    return options.server.empty() ? Setting(writable, "TAMBLE_SERVER", "server") : options.server;
}

}  // namespace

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

void InstallHttpTransport(const std::string& writable, bool headless) {
    auto transport = std::make_shared<pf::CurlTransport>();
    const std::string ca = Setting(writable, "TAMBLE_CA_FILE", "ca_file");
    if (!ca.empty()) transport->setCaFile(ca);
    pf::HttpClient::get().setTransport(transport);
    pf::HttpClient::get().setSynchronous(headless);
    pf::SetDownloader([ca](const std::string& url, const std::string& path, std::string* why) {
        pf::DownloadOptions download;
        download.caFile = ca;
        return pf::DownloadToFile(url, path, why, download);
    });
}

// The match relay: --match, TAMBLE_MATCH or "match_server=", and --room. A match needs the
// game-service key (sns_key_file, as for a game server of one's own) to prove the account.
bool SetUpMatch(const AppOptions& options, const std::string& writable,
                const pf::DesktopHostSettings& host, const std::string& account,
                std::string* error) {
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
    match.account = account;
    match.nick = host.playerNick;
    if (host.issuePlayerKey) {
        match.token = host.issuePlayerKey;
    } else {
        std::string key, why;
        const std::string file = Setting(writable, "TAMBLE_SNS_KEY_FILE", "sns_key_file");
        if (file.empty() || !tamble::ReadSnsKeyFile(file, &key, &why))
            pf::Log("a match needs the game-service key (sns_key_file): %s",
                    file.empty() ? "none is set" : why.c_str());
        match.token =
            key.empty() ? [] { return std::string(); } : PlayerKeyIssuer(key, match.account);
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
