/*
 * Runs the game's HTTP(S) front on libmicrohttpd: it checks a request's headers and size, gathers
 * the body, hands it to the game handlers or the match relay and queues the reply. The free
 * callbacks only turn the library's pointers back into GameServer calls. A Peer lives as long as
 * its connection and an Exchange as long as one request, and both travel in the library's context
 * slots. A reaper thread shares the set of peers with the library's threads under peersMutex_ and
 * shuts down connections that take too long to deliver a request. Start checks everything before
 * it opens the port, and Stop closes the relay first, then the daemon, then the reaper.
 */
#include "server/server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "server/match_relay.h"
#include "server/protocol.h"
#include "server/server_log.h"
#include "server/sns_token.h"
#include "server/sqlite_store.h"

namespace tamble {

namespace {

using Clock = std::chrono::steady_clock;

// How often connections are checked against the request deadline.
constexpr auto kReaperPeriod = std::chrono::milliseconds(250);

// Takes the oldest entry of this thread's OpenSSL error queue and drops the rest, so that a later
// failure is not explained by a leftover. With an empty queue, as when a file could not be opened,
// the text stays "unknown error".
std::string OpenSslError() {
    char text[256] = "unknown error";
    const unsigned long code = ERR_get_error();
    if (code) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

// False only when the file cannot be opened. An empty file gives true and an empty text, which the
// PEM parser then turns down.
bool ReadWhole(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream whole;
    whole << in.rdbuf();
    *text = whole.str();
    return true;
}

// The PEMs are checked here, so that a broken file is named before the daemon refuses to
// start without saying why.
bool CheckTlsFiles(const ListenOptions& options, std::string* cert, std::string* key,
                   std::string* error) {
    X509* x509 = nullptr;
    if (ReadWhole(options.certFile, cert)) {
        // The BIO reads straight from the string without a copy, so `cert` must stay unchanged
        // until BIO_free. Only the first certificate of the chain is parsed here.
        BIO* bio = BIO_new_mem_buf(cert->data(), static_cast<int>(cert->size()));
        x509 = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
    }
    if (!x509) {
        *error = "cannot load the certificate " + options.certFile + ": " + OpenSslError();
        return false;
    }
    EVP_PKEY* pkey = nullptr;
    if (ReadWhole(options.keyFile, key)) {
        BIO* bio = BIO_new_mem_buf(key->data(), static_cast<int>(key->size()));
        pkey = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
    }
    // The key has to parse and also belong to the certificate: two valid files that do not match
    // fail here. On success `cert` and `key` hold the PEM texts that Start later passes to the
    // daemon.
    const bool ok = pkey && X509_check_private_key(x509, pkey) == 1;
    if (!ok) *error = "cannot use the key " + options.keyFile + ": " + OpenSslError();
    // Both free calls accept null, so a key that failed to load needs no branch of its own.
    EVP_PKEY_free(pkey);
    X509_free(x509);
    return ok;
}

// Request text for a log line: printable ASCII only, so no line can be forged.
std::string Printable(const char* text, size_t limit) {
    // Cut to `limit` bytes first; a null text becomes an empty string. Bytes from 0x80 up become
    // '?' whether char is signed (they are then below 0x20) or unsigned (above 0x7e).
    std::string out = text ? std::string(text).substr(0, limit) : std::string();
    for (char& c : out)
        if (c < 0x20 || c > 0x7e) c = '?';
    return out;
}

// The client's numeric address for the log. It stays "?" when the library has none or the family
// is neither IPv4 nor IPv6; the buffer is sized for the longer IPv6 form.
std::string PeerAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char text[INET6_ADDRSTRLEN] = "?";
    if (info && info->client_addr) {
        const sockaddr* address = info->client_addr;
        if (address->sa_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                      sizeof text);
        else if (address->sa_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                      sizeof text);
    }
    return text;
}

// Null when the request lacks the header, which callers must tell apart from an empty value. The
// text belongs to the library and lasts no longer than the request.
const char* Header(MHD_Connection* connection, const char* name) {
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
}

// Messages longer than 511 bytes are cut, and one trailing newline is removed. The result goes on
// as an argument of "%s", so a percent sign in it is not read as a format.
void LogFromLibrary(void*, const char* format, va_list args) {
    char line[512];
    vsnprintf(line, sizeof line, format, args);
    const size_t n = strlen(line);
    if (n && line[n - 1] == '\n') line[n - 1] = '\0';
    ServerLog("http: %s", line);
}

}  // namespace

// One client connection, known to the reaper while it lives.
struct GameServer::Peer {
    // -1 when the library gave no socket; the reaper then passes over this peer. Once the peer is
    // in peers_, `since`, `busy` and `cut` are touched only under peersMutex_.
    int fd = -1;
    Clock::time_point since;  // the connection's start or its previous reply
    bool busy = false;        // a whole request is being answered
    // Set once the reaper has shut the socket down, so that later passes leave it alone until the
    // library reports the connection closed.
    bool cut = false;
};

// One request: its body as it arrives, and what the log and the metrics say of it.
struct GameServer::Exchange {
    // Taken when the library first calls Answer for the request, so measured times include the
    // arrival of the body.
    Clock::time_point start = Clock::now();
    Peer* peer = nullptr;
    bool headersChecked = false;
    // A reply has been queued or tried. Answer then discards further body bytes, and Completed
    // writes a log line only for such requests.
    bool answered = false;
    std::string body;
    std::string address, method, path;
    std::string origin;  // an allowed web page's origin, given back in the CORS headers
    int status = 0;
    std::string command = "none";
    int result = 0;
    std::string summary;
    // A match relay call: its operation and room, and the poll's wait while suspended.
    bool match = false;
    std::string matchOp, room;
    bool suspended = false;
    // 0 means that no wait is registered with the relay; Completed cancels just a nonzero ticket.
    uint64_t waitTicket = 0;
};

namespace {

// The library calls this several times for one request: with the headers, with each piece of the
// body, and at the end with an upload size of 0. MHD_NO makes it close the connection.
MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char* upload, size_t* uploadSize, void** context) {
    return static_cast<GameServer*>(self)->Answer(connection, url, method, upload, uploadSize,
                                                  context) == 1
               ? MHD_YES
               : MHD_NO;
}

void OnCompleted(void* self, MHD_Connection* connection, void** context,
                 MHD_RequestTerminationCode) {
    // Null when the request ended before Answer ever ran; Completed accepts that.
    auto* exchange = static_cast<GameServer::Exchange*>(*context);
    *context = nullptr;
    static_cast<GameServer*>(self)->Completed(connection, exchange);
}

// The context here is the connection's own slot, not the request's. Answer reads it back as the
// socket context to find the Peer.
void OnConnection(void* self, MHD_Connection* connection, void** context,
                  MHD_ConnectionNotificationCode code) {
    auto* server = static_cast<GameServer*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        server->PeerOpened(connection, context);
    } else if (*context) {
        server->PeerClosed(static_cast<GameServer::Peer*>(*context));
        *context = nullptr;
    }
}

// Queues a reply in one buffer; `close` also ends the connection after it. A non-empty
// `origin` (an allowed web page's) lets that page read the reply.
bool Send(MHD_Connection* connection, int status, const std::string& body, const char* type,
          bool close, const char* allow = nullptr, const std::string& origin = {}) {
    // The library copies the body, so callers may pass a temporary string that is gone before the
    // reply has been sent.
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    if (!origin.empty()) {
        MHD_add_response_header(response, "Access-Control-Allow-Origin", origin.c_str());
        // The reply differs by origin, so a cache must not hand one page's copy to another.
        MHD_add_response_header(response, "Vary", "Origin");
        // Status 204 is used only for the answer to a preflight, and these headers mean something
        // only there: the page may POST with a Content-Type, and the browser may remember that for
        // 600 seconds.
        if (status == 204) {
            MHD_add_response_header(response, "Access-Control-Allow-Methods", "POST");
            MHD_add_response_header(response, "Access-Control-Allow-Headers", "Content-Type");
            MHD_add_response_header(response, "Access-Control-Max-Age", "600");
        }
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    if (allow) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(status), response);
    // Drops only this function's reference; a queued response keeps its own until it is sent.
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

std::string RefusalBody(const std::string& why) {
    return WriteReply({{"result", std::to_string(result::kBadRequest)},
                       {"is_validate", "false"},
                       {"error", why}});
}

}  // namespace

// Each failure returns before the reaper exists, and a server that is dropped on the way has a
// null daemon_, so its destructor has nothing to stop. The settings are checked first, then the
// TLS files, then the address, and only then is the port opened.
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
    server->options_ = options;
    server->tls_ = !options.certFile.empty();
    // The comparison is on the text: "localhost" or "::1" without a certificate is refused as
    // well.
    if (!server->tls_ && options.address != "127.0.0.1") {
        *error = "without a certificate the server listens on 127.0.0.1 only";
        return nullptr;
    }
    if (server->tls_ && !CheckTlsFiles(options, &server->cert_, &server->key_, error))
        return nullptr;

    sockaddr_storage address{};
    // A colon occurs in IPv6 addresses but not in dotted IPv4 ones, so it decides the family. Host
    // names are not resolved: inet_pton fails on them, and family 0 marks that for the check
    // below.
    const bool v6 = options.address.find(':') != std::string::npos;
    if (v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(static_cast<uint16_t>(options.port));
        if (inet_pton(AF_INET6, options.address.c_str(), &in6->sin6_addr) != 1)
            address.ss_family = 0;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(static_cast<uint16_t>(options.port));
        if (inet_pton(AF_INET, options.address.c_str(), &in4->sin_addr) != 1) address.ss_family = 0;
    }
    if (address.ss_family == 0) {
        *error = "cannot listen on " + options.address + ": not an IP address";
        return nullptr;
    }

    // The wrapper keeps a pointer to metrics_, and the handlers are built on *store_. The order of
    // the members in the class matters for this: they are destroyed in reverse, handlers first,
    // then the store, then the metrics.
    server->store_ = CountStoreErrors(std::move(store), &server->metrics_);
    // Must come before the handlers are made, because `config` is moved into them and its key and
    // clock are needed here.
    server->relay_ = std::make_unique<MatchRelay>(
        MatchLimits(), config.snsKey,
        [] {
            // The relay gets two clocks: this one in milliseconds, which no change of the system
            // time can move, and after it the wall clock in seconds, or the one from the config.
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       Clock::now().time_since_epoch())
                .count();
        },
        config.clock ? config.clock : [] { return static_cast<int64_t>(time(nullptr)); });
    server->handlers_ = std::make_unique<GameHandlers>(*server->store_, std::move(config));
    server->address_ = options.address;

    // Suspended connections carry the relay's long polls without holding a thread.
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG | MHD_ALLOW_SUSPEND_RESUME;
    if (v6) flags |= MHD_USE_IPv6;
    if (server->tls_) flags |= MHD_USE_TLS;
    // Zero and negative counts become 1; cast directly, a negative one would turn into a huge
    // unsigned number.
    const unsigned threads = options.threads > 1 ? static_cast<unsigned>(options.threads) : 1;
    // The raw pointer handed to the callbacks stays valid when the unique_ptr is returned, since
    // the object itself does not move.
    GameServer* self = server.get();
    // The TLS options go last: with plain HTTP the list ends before them.
    MHD_OptionItem tail[] = {
        {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(server->cert_.c_str())},
        {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(server->key_.c_str())},
        {MHD_OPTION_HTTPS_PRIORITIES, 0,
         const_cast<char*>("NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2")},
        {MHD_OPTION_END, 0, nullptr},
    };
    // Ending the array at its first entry hides the certificate, key and priority options from a
    // plain HTTP daemon.
    if (!server->tls_) tail[0].option = MHD_OPTION_END;
    // The options are variadic, so the compiler converts nothing: each value must have exactly the
    // type the library reads, such as unsigned for the limits and size_t for the memory. Without
    // the casts, a wrong width would garble the options after it.
    server->daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &OnRequest, self,          //
        MHD_OPTION_EXTERNAL_LOGGER, &LogFromLibrary, nullptr,  // first: it catches every message
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),  //
        MHD_OPTION_THREAD_POOL_SIZE, threads,                         //
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(options.maxConnections),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(options.maxConnectionsPerAddress),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(options.keepAliveSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(options.connectionBytes),
        MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,              //
        MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, self,    //
        MHD_OPTION_NOTIFY_CONNECTION, &OnConnection, self,  //
        MHD_OPTION_ARRAY, tail, MHD_OPTION_END);
    if (!server->daemon_) {
        *error = "cannot listen on " + options.address + ":" + std::to_string(options.port);
        return nullptr;
    }
    // With port 0 the system picks one, so the real number has to be asked for. Endpoint and the
    // Host check in Answer both depend on it.
    const MHD_DaemonInfo* bound = MHD_get_daemon_info(server->daemon_, MHD_DAEMON_INFO_BIND_PORT);
    server->port_ = bound ? bound->port : options.port;
    server->reaper_ = std::thread([self] { self->CutSlowRequests(); });
    return server;
}

void GameServer::PeerOpened(void* connection, void** context) {
    auto* c = static_cast<MHD_Connection*>(connection);
    auto peer = std::make_unique<Peer>();
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
    peer->fd = info ? info->connect_fd : -1;
    peer->since = Clock::now();
    // Replies leave in one write; nothing is held back waiting for more.
    const int one = 1;
    if (peer->fd >= 0) setsockopt(peer->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    metrics_.ConnectionOpened();
    std::lock_guard<std::mutex> lock(peersMutex_);
    // Inserted before release(), so that the unique_ptr still frees the peer if the insertion
    // throws. From then on the connection's context owns it, until PeerClosed deletes it.
    peers_.insert(peer.get());
    *context = peer.release();
}

void GameServer::PeerClosed(Peer* peer) {
    metrics_.ConnectionClosed();
    // The library closes the socket after this returns, so the reaper never touches a
    // descriptor that another connection reuses.
    std::lock_guard<std::mutex> lock(peersMutex_);
    // Removal and deletion happen under one lock, so the reaper cannot be holding this pointer in
    // its loop.
    peers_.erase(peer);
    delete peer;
}

void GameServer::CutSlowRequests() {
    const auto limit = std::chrono::seconds(options_.requestSeconds);
    std::unique_lock<std::mutex> lock(peersMutex_);
    // Wakes every 250 ms, or at once when Stop sets stop_. With requestSeconds at 10, a connection
    // that has sent no whole request is cut on the first pass after 10 s, so at about 10.25 s at
    // the latest, plus the time of a sweep.
    while (!stopping_.wait_for(lock, kReaperPeriod, [this] { return stop_; })) {
        // The lock is dropped for the sweep, so that connections can open, close and finish
        // requests while the relay works.
        lock.unlock();
        relay_->Sweep();
        lock.lock();
        const Clock::time_point now = Clock::now();
        for (Peer* peer : peers_) {
            // A busy peer is waiting for the server, not the other way round, so it is spared;
            // that covers suspended polls too. An idle keep-alive connection is not busy and is
            // cut by the same limit.
            if (peer->busy || peer->cut || peer->fd < 0 || now - peer->since < limit) continue;
            // The library sees the end of the stream and closes the connection itself.
            shutdown(peer->fd, SHUT_RDWR);
            peer->cut = true;
        }
    }
}

// Moves one request forward by a stage per call: headers, then body pieces, then the reply. The
// Exchange in `context` remembers the stage between calls. Returning 1 without a queued reply asks
// the library for more; 0 ends the connection.
int GameServer::Answer(void* connection, const char* url, const char* method, const char* upload,
                       size_t* uploadSize, void** context) {
    auto* c = static_cast<MHD_Connection*>(connection);
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange) {
        exchange = new Exchange();
        *context = exchange;
        exchange->address = PeerAddress(c);
        exchange->method = Printable(method, 16);
        exchange->path = Printable(url, 64);
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        exchange->peer = info ? static_cast<Peer*>(info->socket_context) : nullptr;
    }
    // Ends the connection after the reply, because the body may be partly unread and its bytes
    // must not be taken for the next request. The command stays "none" in the metrics.
    const auto refuse = [&](int status, const std::string& why, const char* allow = nullptr) {
        exchange->answered = true;
        exchange->status = status;
        exchange->result = result::kBadRequest;
        exchange->summary = "refused: " + why;
        Count(*exchange);
        return Send(c, status, RefusalBody(why), "application/json", true, allow, exchange->origin)
                   ? 1
                   : 0;
    };
    if (exchange->answered) {
        *uploadSize = 0;  // the rest of a refused body is dropped unread
        return 1;
    }

    if (!exchange->headersChecked) {
        exchange->headersChecked = true;
        const char* origin = Header(c, MHD_HTTP_HEADER_ORIGIN);
        const bool allowedOrigin =
            origin && std::find(options_.allowedOrigins.begin(), options_.allowedOrigins.end(),
                                origin) != options_.allowedOrigins.end();
        // Set ahead of the first possible refusal, so that an allowed page can read the refusals
        // too.
        if (allowedOrigin) exchange->origin = origin;
        if (!tls_) {
            // The game never sends an Origin; a browser always does on a POST, and only the
            // pages allowed by name may talk to a server on the player's machine. A rebound
            // host name shows in Host.
            const char* host = Header(c, MHD_HTTP_HEADER_HOST);
            const std::string suffix = ":" + std::to_string(port_);
            if ((origin && !allowedOrigin) || !host ||
                (host != "127.0.0.1" + suffix && host != "localhost" + suffix))
                return refuse(403, "refused");
        }
        const std::string path = url ? url : "";
        // A browser asks before its first POST from an allowed page.
        if (allowedOrigin && path == kGamePath && strcmp(method, MHD_HTTP_METHOD_OPTIONS) == 0) {
            // Answered without Count, as are /healthz, /metrics and the relay's replies; such
            // requests show in the log but not in the request metrics.
            exchange->answered = true;
            exchange->status = 204;
            exchange->summary = "preflight";
            return Send(c, 204, "", "text/plain", false, nullptr, exchange->origin) ? 1 : 0;
        }
        if (path == "/healthz" || path == "/metrics") {
            if (strcmp(method, MHD_HTTP_METHOD_GET) != 0)
                return refuse(405, "only GET is served", MHD_HTTP_METHOD_GET);
            exchange->answered = true;
            exchange->status = 200;
            exchange->summary = path.substr(1);
            if (path == "/healthz") return Send(c, 200, "ok\n", "text/plain", false) ? 1 : 0;
            return Send(c, 200, metrics_.Text(), "text/plain; version=0.0.4", false) ? 1 : 0;
        }
        // A path shorter than the prefix simply compares unequal. Whatever follows the prefix is
        // the operation, passed to the relay unchecked, and a missing room becomes an empty
        // string.
        exchange->match = path.compare(0, strlen(kMatchPath), kMatchPath) == 0;
        if (exchange->match) {
            exchange->matchOp = path.substr(strlen(kMatchPath));
            const char* room = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "room");
            exchange->room = room ? room : "";
        } else if (path != kGamePath) {
            return refuse(404, "unknown path");
        }
        // Comes after the path check, so an unknown path gets 404 whatever its method.
        if (strcmp(method, MHD_HTTP_METHOD_POST) != 0)
            return refuse(405, "only POST is served", MHD_HTTP_METHOD_POST);
        // Compressed and chunked bodies are refused: the size limit has to hold for what is
        // parsed, and is checked on the announced length before any of the body is read.
        const char* encoding = Header(c, MHD_HTTP_HEADER_CONTENT_ENCODING);
        if (encoding && strcmp(encoding, "identity") != 0)
            return refuse(415, "compressed bodies are refused");
        const char* length = Header(c, MHD_HTTP_HEADER_CONTENT_LENGTH);
        if (Header(c, MHD_HTTP_HEADER_TRANSFER_ENCODING) || !length)
            return refuse(411, "a Content-Length is required");
        int64_t announced = 0;
        const size_t limit = exchange->match ? kMaxMatchBodyBytes : kMaxBodyBytes;
        // On the game's route "8192" passes and "8193" gets 413; a length that is not plain
        // decimal gets the same 413.
        if (!ParseDecimal(length, false, INT64_C(999999999999), &announced) ||
            announced > static_cast<int64_t>(limit))
            return refuse(413, "body larger than " + std::to_string(limit) + " bytes");
        // Bounded by the check above, so a client cannot make the server reserve more than the
        // route's limit.
        exchange->body.reserve(static_cast<size_t>(announced));
        return 1;
    }

    if (*uploadSize > 0) {
        const size_t limit = exchange->match ? kMaxMatchBodyBytes : kMaxBodyBytes;
        // Checked before appending, so the body never grows past the limit: with 8000 bytes held,
        // a piece of 300 would make 8300, over 8192, and is refused. Setting the upload size to 0
        // tells the library that the piece was consumed; otherwise it would offer it again.
        if (exchange->body.size() + *uploadSize > limit) {
            *uploadSize = 0;
            return refuse(413, "body larger than " + std::to_string(limit) + " bytes");
        }
        exchange->body.append(upload, *uploadSize);
        *uploadSize = 0;
        return 1;
    }

    // The whole request is in.
    if (exchange->peer) {
        std::lock_guard<std::mutex> lock(peersMutex_);
        // From here the reaper leaves the connection alone, however long the store or a poll
        // takes. Completed clears the mark.
        exchange->peer->busy = true;
    }
    if (exchange->match) return AnswerMatch(c, exchange);
    const Reply reply = handlers_->Handle(exchange->body);
    exchange->answered = true;
    exchange->status = reply.status;
    exchange->command = reply.command;
    exchange->result = reply.result;
    exchange->summary = reply.summary;
    Count(*exchange);
    // The body has been read in full, so the connection can stay open for the next request even
    // when the status is an error.
    return Send(c, reply.status, reply.body, "application/json", false, nullptr, exchange->origin)
               ? 1
               : 0;
}

// Runs once for most calls and twice for a poll that waits. After the resume the library calls
// Answer again with no upload, which leads back here with `suspended` set, and the relay is then
// told not to wait.
int GameServer::AnswerMatch(void* connection, Exchange* exchange) {
    auto* c = static_cast<MHD_Connection*>(connection);
    // A resumed poll answers with what there is now, news or not.
    const bool mayWait = !exchange->suspended;
    exchange->suspended = false;
    exchange->waitTicket = 0;
    const MatchReply reply =
        relay_->Handle(exchange->matchOp, exchange->room, exchange->body, mayWait);
    if (reply.wait) {
        // Suspended before the wait is registered, since the relay may call the resume callback
        // from another thread as soon as it knows it, and a resume must find the connection
        // suspended.
        MHD_suspend_connection(c);
        exchange->suspended = true;
        exchange->waitTicket = relay_->Wait(exchange->body, [c] { MHD_resume_connection(c); });
        return 1;
    }
    exchange->answered = true;
    exchange->status = reply.status;
    exchange->command = "match_" + Printable(exchange->matchOp.c_str(), 8);
    exchange->summary = reply.summary;
    return Send(c, reply.status, reply.body, "application/json", reply.status != 200) ? 1 : 0;
}

void GameServer::Count(const Exchange& exchange) {
    // Counted as the reply is queued, so that a client that has its reply finds it counted.
    metrics_.CountRequest(exchange.command, exchange.result,
                          std::chrono::duration<double>(Clock::now() - exchange.start).count());
}

// The last call for a request, whether it was answered or broken off; it frees the Exchange. A
// request that ended without a reply leaves no log line.
void GameServer::Completed(void*, Exchange* exchange) {
    if (!exchange) return;
    // The registered callback holds the raw connection pointer, so it must be withdrawn before the
    // library lets the connection go.
    if (exchange->waitTicket) relay_->Cancel(exchange->waitTicket);
    const double seconds = std::chrono::duration<double>(Clock::now() - exchange->start).count();
    if (exchange->peer) {
        std::lock_guard<std::mutex> lock(peersMutex_);
        // Both fields change under one lock. Were `busy` cleared with the old `since` still in
        // place, the reaper could cut a connection whose last request merely took long to answer.
        exchange->peer->busy = false;
        exchange->peer->since = Clock::now();
    }
    if (exchange->answered) {
        // One line a request; the summaries never carry a key.
        ServerLog("%s %s %s %d %s %.1fms", exchange->address.c_str(), exchange->method.c_str(),
                  exchange->path.c_str(), exchange->status, exchange->summary.c_str(),
                  seconds * 1000);
    }
    delete exchange;
}

GameServer::~GameServer() {
    Stop();
}

void GameServer::Stop() {
    // Makes a second call do nothing, and covers a server whose Start failed, where relay_ may
    // still be null.
    if (!daemon_) return;
    // A suspended poll must be resumed before the library can close it.
    relay_->Close();
    // Completed and PeerClosed still run during this call and use the relay and the peers, so both
    // must outlive it.
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(peersMutex_);
        // Set under the mutex, so the reaper cannot miss it between testing the flag and going to
        // sleep.
        stop_ = true;
    }
    stopping_.notify_all();
    if (reaper_.joinable()) reaper_.join();
}

std::string GameServer::Endpoint() const {
    // An IPv6 address needs brackets, as in [::1], or its colons would run into the port.
    const bool v6 = address_.find(':') != std::string::npos;
    return std::string(tls_ ? "https://" : "http://") + (v6 ? "[" + address_ + "]" : address_) +
           ":" + std::to_string(port_) + kGamePath;
}

std::unique_ptr<GameServer> StartEmbeddedServer(const std::string& dbPath,
                                                const std::string& snsKeyFile, int* port,
                                                std::string* error) {
    GameConfig config;
    if (!ReadOrMakeSnsKeyFile(snsKeyFile, &config.snsKey, error)) return nullptr;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dbPath, error);
    if (!store) return nullptr;
    ListenOptions options;
    options.threads = 1;  // one player
    options.maxConnections = 64;
    options.maxConnectionsPerAddress = 0;  // everyone is 127.0.0.1
    std::unique_ptr<GameServer> server =
        GameServer::Start(options, std::move(store), std::move(config), error);
    // Written only on success; after a failure the caller's value is left as it was.
    if (server) *port = server->port();
    return server;
}

}  // namespace tamble
