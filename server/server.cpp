#include "server/server.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "server/protocol.h"
#include "server/server_log.h"
#include "server/sqlite_store.h"

namespace tamble {

namespace {

constexpr time_t kReadTimeoutSeconds = 10;
constexpr time_t kWriteTimeoutSeconds = 10;

std::string OpenSslError() {
    char text[256] = "unknown error";
    const unsigned long code = ERR_get_error();
    if (code) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

// Request text for a log line: printable ASCII only, so no line can be forged.
std::string Printable(const std::string& text, size_t limit) {
    std::string out = text.substr(0, limit);
    for (char& c : out)
        if (c < 0x20 || c > 0x7e) c = '?';
    return out;
}

// A refusal before the body is read; the client is told not to reuse the connection, whose
// body was left unread.
void Refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_header("Connection", "close");
    res.set_content(WriteReply({{"result", std::to_string(result::kBadRequest)},
                                {"is_validate", "false"},
                                {"error", why}}),
                    "application/json");
}

// The checks on the headers, before any of the body is read. Compressed and chunked bodies
// are refused: the size limit has to hold for what is parsed, not for what travels.
bool AcceptHeaders(const httplib::Request& req, httplib::Response& res, bool loopbackGuard,
                   int port) {
    if (req.path != kGamePath) {
        Refuse(res, 404, "unknown path");
        return false;
    }
    if (req.method != "POST") {
        res.set_header("Allow", "POST");
        Refuse(res, 405, "only POST is served");
        return false;
    }
    if (loopbackGuard) {
        // The game never sends an Origin; a browser always does on a POST. A rebound host name
        // shows in Host.
        const std::string host = req.get_header_value("Host");
        const std::string suffix = ":" + std::to_string(port);
        if (req.has_header("Origin") ||
            (host != "127.0.0.1" + suffix && host != "localhost" + suffix)) {
            Refuse(res, 403, "refused");
            return false;
        }
    }
    const std::string encoding = req.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity") {
        Refuse(res, 415, "compressed bodies are refused");
        return false;
    }
    if (req.has_header("Transfer-Encoding") || !req.has_header("Content-Length")) {
        Refuse(res, 411, "a Content-Length is required");
        return false;
    }
    int64_t length = 0;
    if (!ParseDecimal(req.get_header_value("Content-Length"), false, INT64_C(999999999999),
                      &length) ||
        length > static_cast<int64_t>(kMaxBodyBytes)) {
        Refuse(res, 413, "body larger than " + std::to_string(kMaxBodyBytes) + " bytes");
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<GameServer> GameServer::Start(const ListenOptions& options,
                                              std::unique_ptr<PlayerStore> store, GameConfig config,
                                              std::string* error) {
    if (const std::string bad = CheckGameConfig(config); !bad.empty()) {
        *error = bad;
        return nullptr;
    }
    if (options.certFile.empty() != options.keyFile.empty()) {
        *error = "a certificate needs its key and a key its certificate";
        return nullptr;
    }
    std::unique_ptr<GameServer> server(new GameServer());
    server->tls_ = !options.certFile.empty();
    if (!server->tls_ && options.address != "127.0.0.1") {
        *error = "without a certificate the server listens on 127.0.0.1 only";
        return nullptr;
    }
    if (server->tls_) {
        std::string tlsError;
        auto https = std::make_unique<httplib::SSLServer>([&](SSL_CTX& context) {
            SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
            SSL_CTX_set_options(&context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
            if (SSL_CTX_use_certificate_chain_file(&context, options.certFile.c_str()) != 1) {
                tlsError =
                    "cannot load the certificate " + options.certFile + ": " + OpenSslError();
                return false;
            }
            if (SSL_CTX_use_PrivateKey_file(&context, options.keyFile.c_str(), SSL_FILETYPE_PEM) !=
                    1 ||
                SSL_CTX_check_private_key(&context) != 1) {
                tlsError = "cannot use the key " + options.keyFile + ": " + OpenSslError();
                return false;
            }
            return true;
        });
        if (!https->is_valid()) {
            *error = tlsError.empty() ? "cannot set up TLS" : tlsError;
            return nullptr;
        }
        server->http_ = std::move(https);
    } else {
        server->http_ = std::make_unique<httplib::Server>();
    }

    server->store_ = std::move(store);
    server->handlers_ = std::make_unique<GameHandlers>(*server->store_, std::move(config));
    server->address_ = options.address;
    httplib::Server& http = *server->http_;
    const int threads = options.threads > 0 ? options.threads : 1;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_read_timeout(kReadTimeoutSeconds);
    http.set_write_timeout(kWriteTimeoutSeconds);
    http.set_keep_alive_timeout(options.keepAliveSeconds);
    http.set_payload_max_length(kMaxBodyBytes);

    server->port_ = options.port == 0 ? http.bind_to_any_port(options.address)
                    : http.bind_to_port(options.address, options.port) ? options.port
                                                                       : -1;
    if (server->port_ <= 0) {
        *error = "cannot listen on " + options.address + ":" + std::to_string(options.port);
        return nullptr;
    }
    server->AddRoutes(!server->tls_);
    GameServer* self = server.get();
    server->thread_ = std::thread([self] {
        self->http_->listen_after_bind();
        self->listenEnded_ = true;
    });
    // stop() only reaches a running accept loop.
    while (!http.is_running() && !server->listenEnded_) std::this_thread::yield();
    if (server->listenEnded_) {
        *error = "the accept loop did not start";
        return nullptr;
    }
    return server;
}

void GameServer::AddRoutes(bool loopbackGuard) {
    httplib::Server& http = *http_;
    const int port = port_;
    http.set_pre_routing_handler([loopbackGuard, port](const httplib::Request& req,
                                                       httplib::Response& res) {
        if (AcceptHeaders(req, res, loopbackGuard, port))
            return httplib::Server::HandlerResponse::Unhandled;
        ServerLog("%s %s %s refused with %d", req.remote_addr.c_str(),
                  Printable(req.method, 16).c_str(), Printable(req.path, 64).c_str(), res.status);
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Post(kGamePath, [this](const httplib::Request& req, httplib::Response& res) {
        const Reply reply = handlers_->Handle(req.body);
        res.status = reply.status;
        res.set_header("Cache-Control", "no-store");
        res.set_content(reply.body, "application/json");
        ServerLog("%s %s", req.remote_addr.c_str(), reply.summary.c_str());
    });
    // What the library refuses itself (a body over the limit, a broken request line) still
    // gets a JSON reply.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            res.set_content(WriteReply({{"result", std::to_string(result::kBadRequest)},
                                        {"is_validate", "false"},
                                        {"error", "refused"}}),
                            "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            ServerLog("%s request failed with an exception", req.remote_addr.c_str());
            res.status = 500;
            res.set_content(WriteReply({{"result", std::to_string(result::kServerError)},
                                        {"is_validate", "false"}}),
                            "application/json");
        });
}

GameServer::~GameServer() {
    Stop();
}

void GameServer::Stop() {
    if (!thread_.joinable()) return;
    http_->stop();
    thread_.join();
}

std::string GameServer::Endpoint() const {
    const bool v6 = address_.find(':') != std::string::npos;
    return std::string(tls_ ? "https://" : "http://") + (v6 ? "[" + address_ + "]" : address_) +
           ":" + std::to_string(port_) + kGamePath;
}

std::unique_ptr<GameServer> StartEmbeddedServer(const std::string& dbPath, int* port,
                                                std::string* error) {
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dbPath, error);
    if (!store) return nullptr;
    ListenOptions options;
    options.threads = 2;           // one player
    options.keepAliveSeconds = 1;  // the game waits this long for Stop() when it ends
    std::unique_ptr<GameServer> server =
        GameServer::Start(options, std::move(store), GameConfig{}, error);
    if (server) *port = server->port();
    return server;
}

}  // namespace tamble
