// The game server over HTTP(S): one POST route, kGamePath, served by a pool of threads while
// the object lives. HTTPS needs a certificate and key; plain HTTP is served on 127.0.0.1 only
// and then refuses what a web page could send (an Origin header, a foreign Host).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "server/handlers.h"
#include "server/player_store.h"

namespace httplib {
class Server;
}

namespace tamble {

struct ListenOptions {
    std::string address = "127.0.0.1";
    int port = 0;          // 0: an ephemeral port
    std::string certFile;  // PEM chain; with keyFile: HTTPS
    std::string keyFile;   // PEM private key
    int threads = 8;
    // Idle seconds a connection is kept for its next request; Stop() waits out the longest.
    int keepAliveSeconds = 5;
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

private:
    GameServer() = default;
    void AddRoutes(bool loopbackGuard);

    std::unique_ptr<PlayerStore> store_;
    std::unique_ptr<GameHandlers> handlers_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    std::string address_;
    int port_ = 0;
    bool tls_ = false;
};

// The game's own server for Korean mode when no endpoint is set: the database at `dbPath`,
// plain HTTP on 127.0.0.1 and an ephemeral port (in `port`). Null, with the reason in `error`,
// when it cannot start. Destroying the handle stops it.
std::unique_ptr<GameServer> StartEmbeddedServer(const std::string& dbPath, int* port,
                                                std::string* error);

}  // namespace tamble
