// The game server over HTTP(S): the game's POST route, kGamePath, the match relay's under
// kMatchPath (match_relay.h, long polls on suspended connections), GET /healthz and /metrics,
// served while the object lives by a few threads that each watch many connections, so that
// idle or slow clients cost a socket and a bounded buffer, never a thread. HTTPS needs a
// certificate and key; plain HTTP is served on 127.0.0.1 only and then refuses what a web page
// could send (an Origin header, a foreign Host).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "server/handlers.h"
#include "server/player_store.h"
#include "server/server_metrics.h"

struct MHD_Daemon;

namespace tamble {

class MatchRelay;

struct ListenOptions {
    std::string address = "127.0.0.1";
    int port = 0;          // 0: an ephemeral port
    std::string certFile;  // PEM chain; with keyFile: HTTPS
    std::string keyFile;   // PEM private key
    // Each serves its share of the connections, and waits while a request of its own waits
    // for the store: enough of them let many changes share one commit.
    int threads = 32;
    // Seconds a connection may stay silent, between requests or within one.
    int keepAliveSeconds = 10;
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 64;  // 0: no limit (behind a proxy every client shares one)
    // Seconds from a connection's start, or its previous reply, to a whole request.
    int requestSeconds = 10;
    // Memory per connection; the request line and headers must fit in it.
    int connectionBytes = 32 * 1024;
    // Web pages ("scheme://host[:port]", exact) whose requests are answered with CORS headers,
    // so that the game in a browser can read the replies. Empty: none, as the phone needs.
    std::vector<std::string> allowedOrigins = {};
};

class GameServer {
public:
    // Listening when it returns; null, with the reason in `error`, otherwise.
    static std::unique_ptr<GameServer> Start(const ListenOptions& options,
                                             std::unique_ptr<PlayerStore> store, GameConfig config,
                                             std::string* error);
    ~GameServer();

    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    int port() const { return port_; }
    bool tls() const { return tls_; }
    // "https://address:port/default/mini-games".
    std::string Endpoint() const;
    // Finishes the requests in progress and closes the port; the destructor does it too.
    void Stop();

    const ServerMetrics& metrics() const { return metrics_; }

    // The front's callbacks; public only for them.
    struct Peer;
    struct Exchange;
    int Answer(void* connection, const char* url, const char* method, const char* upload,
               size_t* uploadSize, void** context);
    void Completed(void* connection, Exchange* exchange);
    void PeerOpened(void* connection, void** context);
    void PeerClosed(Peer* peer);
    int AnswerMatch(void* connection, Exchange* exchange);

private:
    GameServer() = default;
    void CutSlowRequests();
    void Count(const Exchange& exchange);

    ListenOptions options_;
    ServerMetrics metrics_;
    std::unique_ptr<PlayerStore> store_;
    std::unique_ptr<GameHandlers> handlers_;
    std::unique_ptr<MatchRelay> relay_;
    MHD_Daemon* daemon_ = nullptr;
    std::string address_;
    int port_ = 0;
    bool tls_ = false;
    std::string cert_, key_;  // PEM text, kept while the daemon runs

    // Connections that have not sent their whole request in time are shut down from here.
    std::mutex peersMutex_;
    std::unordered_set<Peer*> peers_;
    std::condition_variable stopping_;
    bool stop_ = false;
    std::thread reaper_;
};

// The game's own server for Korean mode when no endpoint is set: the database at `dbPath`,
// the game-service key of `snsKeyFile` (made on first use, owner-only), plain HTTP on
// 127.0.0.1 and an ephemeral port (in `port`). Null, with the reason in `error`, when it
// cannot start. Destroying the handle stops it.
std::unique_ptr<GameServer> StartEmbeddedServer(const std::string& dbPath,
                                                const std::string& snsKeyFile, int* port,
                                                std::string* error);

}  // namespace tamble
