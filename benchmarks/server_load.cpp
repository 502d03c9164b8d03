// tamble-server-load: drives running tamble-servers the way many players do and prints
// requests/s, p50, p99 and errors. Each client thread logs its own players in (with tokens made
// from the server's key file), then sends a mix of coin changes, coin checks and version checks,
// either over one kept-alive connection or a new connection per request, HTTP or HTTPS.
// Given several servers (on one database), client i talks to server i mod n, as a balancer keeps
// a kept-alive connection on one server. Optionally holds idle or slow connections open on the
// first server meanwhile, to show they cost others nothing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/sns_token.h"

namespace {

using Clock = std::chrono::steady_clock;

// One server to drive.
struct Target {
    // Also tells main whether this server's clients get the TLS context.
    bool tls = false;
    std::string host = "127.0.0.1";
    // Zero stands for not set; ParseUrl accepts only a port above it.
    int port = 0;
    std::string path = "/default/mini-games";
};

struct Options {
    std::vector<Target> targets;
    int clients = 32;
    int requests = 20000;
    int accounts = 200;
    bool newConnections = false;
    std::string keyFile;
    int idle = 0;       // connections opened and left silent
    int slow = 0;       // connections that send one header byte a second
    std::string label;  // first word of the result line
};

bool ParseUrl(const std::string& url, Target* o) {
    std::string rest;
    if (url.rfind("https://", 0) == 0) {
        o->tls = true;
        rest = url.substr(8);
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else {
        return false;
    }
    const size_t slash = rest.find('/');
    // Without a slash the default path stays, and the substr below takes the whole rest as host
    // and port.
    if (slash != std::string::npos) o->path = rest.substr(slash);
    const std::string hostPort = rest.substr(0, slash);
    const size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos) return false;
    o->host = hostPort.substr(0, colon);
    // Text that is not a number gives 0 and is refused by the next line.
    o->port = atoi(hostPort.c_str() + colon + 1);
    return o->port > 0;
}

// `source`: the loopback address to connect from (0: any), so that held connections spread
// over several client addresses as they would over many players.
int Connect(const Target& o, int source = 0) {
    // Returns a connected blocking socket that the caller must close, or -1 with nothing left
    // open.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (source > 0) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        // The sum is made in host byte order and converted afterwards, so source 1 is the address
        // right after the usual loopback one. The port stays 0, which lets the system choose a
        // free one.
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<uint32_t>(source));
        if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(o.port));
    inet_pton(AF_INET, o.host.c_str(), &address.sin_addr);
    const int one = 1;
    // Sends small writes at once. Otherwise the system may hold one back until earlier data is
    // acknowledged, and that wait would show up in the latencies.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One client connection, plain or TLS (the server's certificate is not checked: the bench
// measures the server, not the trust chain).
class Connection {
public:
    // Keeps a reference to the target, which must outlive the connection. A null context means
    // plain HTTP. Nothing is opened here; the first Post does that.
    Connection(const Target& o, bool newConnections, SSL_CTX* context)
        : o_(o), newConnections_(newConnections), context_(context) {}
    ~Connection() { Close(); }

    // May be called again on a closed connection, as the destructor does. SSL_free does not close
    // a descriptor set with SSL_set_fd, so both are released, the TLS state first. The buffer is
    // emptied so that bytes of an old reply are not read as the start of the next connection's.
    void Close() {
        if (ssl_) SSL_free(ssl_);
        ssl_ = nullptr;
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        buffer_.clear();
    }

    // The reply body of one POST, false on any failure (the connection is then closed).
    bool Post(const std::string& body, int* status, std::string* reply) {
        // Opening happens inside Post, so a new connection's connect and handshake count in the
        // latency that the caller measures.
        if (fd_ < 0 && !Open()) return false;
        std::string request = "POST " + o_.path + " HTTP/1.1\r\nHost: " + o_.host + ":" +
                              std::to_string(o_.port) +
                              "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                              "Content-Length: " +
                              std::to_string(body.size()) + "\r\n" +
                              (newConnections_ ? "Connection: close\r\n" : "") + "\r\n" + body;
        // A failed request is not retried. If the server has ended a kept-alive connection, that
        // costs one failed Post, and the next one opens a fresh connection.
        if (!Write(request) || !ReadReply(status, reply)) {
            Close();
            return false;
        }
        // Closes when the run wants a connection per request or when the server announced in its
        // reply that it would close.
        if (newConnections_ || closeAfter_) Close();
        return true;
    }

private:
    bool Open() {
        fd_ = Connect(o_);
        if (fd_ < 0) return false;
        if (!context_) return true;
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, fd_);
        // If the handshake fails, Close also drops the socket, so fd_ is -1 again and the next
        // Post starts over.
        if (SSL_connect(ssl_) != 1) {
            Close();
            return false;
        }
        return true;
    }
    bool Write(const std::string& data) {
        if (ssl_)
            return SSL_write(ssl_, data.data(), static_cast<int>(data.size())) ==
                   static_cast<int>(data.size());
        // Anything short of the full length counts as a failure, as in the TLS branch. The flag
        // turns a write to a closed connection into an error instead of a signal.
        return send(fd_, data.data(), data.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(data.size());
    }
    // Appends whatever has arrived, up to one chunk, to the buffer. False means 30 seconds without
    // data, the end of the connection or an error, so callers loop until they have enough.
    bool Fill() {
        char chunk[16384];
        pollfd ready{fd_, POLLIN, 0};
        // TLS may already hold decrypted bytes that it has taken off the socket. Polling would not
        // report those and could wait although data is at hand, so it is skipped then.
        if (!ssl_ || SSL_pending(ssl_) == 0)
            if (poll(&ready, 1, 30000) <= 0) return false;
        const int n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk)
                           : static_cast<int>(recv(fd_, chunk, sizeof chunk, 0));
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }
    // Reads one reply in two steps: up to the blank line that ends the headers, then as many body
    // bytes as the headers announce. Both steps call Fill only while the buffer is too short.
    bool ReadReply(int* status, std::string* reply) {
        size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
            if (!Fill()) return false;
        std::string head = buffer_.substr(0, end);
        // Header names may come in any case, so the searches below run on a lower-case copy. The
        // body is later cut from the untouched buffer.
        for (char& c : head) c = static_cast<char>(tolower(c));
        *status = buffer_.size() > 12 ? atoi(buffer_.c_str() + 9) : 0;
        const size_t at = head.find("content-length:");
        // The 15 skips the header's name and colon, and strtoul passes over the blank after them.
        // Without the header the body is taken as empty.
        const size_t length = at == std::string::npos ? 0 : strtoul(head.c_str() + at + 15, 0, 10);
        closeAfter_ = head.find("connection: close") != std::string::npos;
        // The 4 covers the blank line's characters. With the headers ending at 100 and a length of
        // 20, it reads until 124 bytes are there.
        while (buffer_.size() < end + 4 + length)
            if (!Fill()) return false;
        *reply = buffer_.substr(end + 4, length);
        // Removes just this reply; bytes beyond it stay for the next read on the same connection.
        buffer_.erase(0, end + 4 + length);
        return true;
    }

    const Target& o_;
    bool newConnections_;
    SSL_CTX* context_;
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    std::string buffer_;
    // Set anew by each reply that is read, and used by Post right after.
    bool closeAfter_ = false;
};

// Finds a string member by plain text search, without parsing the JSON. It needs the compact form
// with no blank after the colon, and the value ends at the next quote, so escapes are not decoded.
// From {"result":"1"} the name result gives 1. A missing member gives an empty string, which the
// callers' comparison with 1 treats as failure.
std::string Member(const std::string& reply, const std::string& name) {
    const std::string open = "\"" + name + "\":\"";
    const size_t at = reply.find(open);
    if (at == std::string::npos) return {};
    const size_t start = at + open.size();
    return reply.substr(start, reply.find('"', start) - start);
}

// What a login returned for one account. Coin changes send both values, coin checks just the user
// code.
struct Player {
    std::string userCode;
    std::string loginKey;
};

std::string Usage() {
    return "usage: tamble-server-load URL [URL]... [--clients N] [--requests N] [--accounts N]\n"
           "                          [--new-connections] [--key-file FILE] [--idle N] [--slow N]\n"
           "                          [--label TEXT]\n"
           "  URL: http://HOST:PORT or https://HOST:PORT, also as --url URL; all the servers\n"
           "       share one database, so that every client can play any account\n";
}

}  // namespace

int main(int argc, char** argv) {
    // The server ends held connections whose request is too slow; writing on them must not
    // end the bench.
    signal(SIGPIPE, SIG_IGN);
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        Target target;
        // A URL may stand alone or follow --url, and each one adds a server to the list.
        if (arg.rfind("--", 0) != 0 || (arg == "--url" && hasValue)) {
            const std::string url = arg == "--url" ? argv[++i] : arg;
            if (!ParseUrl(url, &target)) {
                fprintf(stderr, "tamble-server-load: not an http:// or https:// URL: %s\n%s",
                        url.c_str(), Usage().c_str());
                return 2;
            }
            o.targets.push_back(target);
        } else if (arg == "--clients" && hasValue)
            o.clients = atoi(argv[++i]);
        else if (arg == "--requests" && hasValue)
            o.requests = atoi(argv[++i]);
        else if (arg == "--accounts" && hasValue)
            o.accounts = atoi(argv[++i]);
        else if (arg == "--key-file" && hasValue)
            o.keyFile = argv[++i];
        else if (arg == "--idle" && hasValue)
            o.idle = atoi(argv[++i]);
        else if (arg == "--slow" && hasValue)
            o.slow = atoi(argv[++i]);
        else if (arg == "--label" && hasValue)
            o.label = argv[++i];
        else if (arg == "--new-connections")
            o.newConnections = true;
        else {
            fprintf(stderr, "tamble-server-load: unknown option %s\n%s", arg.c_str(),
                    Usage().c_str());
            return 2;
        }
    }
    // With fewer accounts than clients, some clients would have no account to log in and could
    // send nothing.
    if (o.targets.empty() || o.clients < 1 || o.accounts < o.clients || o.requests < 1) {
        fprintf(stderr, "tamble-server-load: needs a URL, clients >= 1, accounts >= clients\n%s",
                Usage().c_str());
        return 2;
    }
    bool tls = false;
    // One https server is enough to need a TLS context. The clients of plain servers are still
    // given none.
    for (const Target& target : o.targets) tls = tls || target.tls;
    std::string key;
    if (!o.keyFile.empty()) {
        std::string error;
        if (!tamble::ReadSnsKeyFile(o.keyFile, &key, &error)) {
            fprintf(stderr, "tamble-server-load: %s\n", error.c_str());
            return 1;
        }
    }
    SSL_CTX* context = nullptr;
    if (tls) {
        context = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    }

    // Idle and slow connections, held until the end; over HTTPS each finishes its handshake
    // first, as a kept-alive player's connection has.
    std::vector<int> held;
    // Runs parallel to held, with a null entry for a plain connection. The first o.idle entries
    // stay silent and the ones after them are the slow ones.
    std::vector<SSL*> heldTls;
    for (int i = 0; i < o.idle + o.slow; ++i) {
        const int fd = Connect(o.targets[0], 1 + i / 40);  // 127.0.0.2 and on, 40 from each
        SSL* ssl = nullptr;
        if (fd >= 0 && context) {
            ssl = SSL_new(context);
            SSL_set_fd(ssl, fd);
            if (SSL_connect(ssl) != 1) {
                SSL_free(ssl);
                close(fd);
                ssl = nullptr;
            }
        }
        // The first failure ends the opening, but the run goes on with the connections already
        // held. A null ssl beside a context marks a failed handshake, whose socket is closed
        // already.
        if (fd < 0 || (context && !ssl)) {
            fprintf(stderr, "tamble-server-load: could only open %d extra connections\n", i);
            break;
        }
        held.push_back(fd);
        heldTls.push_back(ssl);
    }
    std::atomic<bool> done{false};
    // Feeds the slow connections one byte a round: first the request line and the start of a
    // header, then the letter a without end. The header line never finishes, so the server never
    // has a complete request. The thread reads held and heldTls without a lock, since they no
    // longer change until it is joined.
    std::thread dripper([&] {
        const std::string start = "POST " + o.targets[0].path + " HTTP/1.1\r\nX-Slow: ";
        size_t sent = 0;
        while (!done) {
            for (size_t i = static_cast<size_t>(o.idle); i < held.size(); ++i) {
                const char c = sent < start.size() ? start[sent] : 'a';
                if (heldTls[i])
                    SSL_write(heldTls[i], &c, 1);
                else
                    send(held[i], &c, 1, MSG_NOSIGNAL);
            }
            ++sent;
            // The second between bytes is slept in ten parts, so the thread notices the end of the
            // run within about a tenth of a second.
            for (int t = 0; t < 10 && !done; ++t)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    const int64_t expiry = static_cast<int64_t>(time(nullptr)) + 3600;
    // Each client appends to a list of its own, so the timed loop needs no lock. The outer vector
    // has its full size from the start and does not move while threads hold references into it.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(o.clients));
    std::atomic<int> errors{0};
    std::atomic<int> loginErrors{0};
    std::atomic<int> unanswered{0};  // of the errors: no reply at all
    // Hands out request numbers to all clients, so a client with quick replies sends more than its
    // equal share.
    std::atomic<int> next{0};
    // Together with go this forms the starting line: clients log in, count themselves ready and
    // wait, so logins stay out of the measured time.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < o.clients; ++c) {
        threads.emplace_back([&, c] {
            const Target& target = o.targets[static_cast<size_t>(c) % o.targets.size()];
            Connection connection(target, o.newConnections, target.tls ? context : nullptr);
            std::vector<Player> players;
            // The start time in the account names keeps a later run from meeting this run's
            // accounts.
            const std::string run = std::to_string(time(nullptr));
            // Steps by the number of clients so that no two share an account: with 32 clients and
            // 200 accounts, client 3 takes 3, 35, 67 and so on up to 195.
            for (int a = c; a < o.accounts; a += o.clients) {
                const std::string account = "load-" + run + "-" + std::to_string(a);
                const std::string token =
                    key.empty() ? "none" : tamble::MakeSnsToken(key, account, expiry);
                int status = 0;
                std::string reply;
                if (!connection.Post(R"({"cmd":"cmd001","game_code":"tamble","sns_key":")" + token +
                                         R"(","account":")" + account + "\"}\n",
                                     &status, &reply) ||
                    Member(reply, "result") != "1") {
                    ++loginErrors;
                    // An account that cannot log in is left out, and the client carries on with
                    // its others.
                    continue;
                }
                players.push_back({Member(reply, "user_code"), Member(reply, "login_key")});
            }
            // Counted even when no login worked, because main waits until all clients have
            // reported.
            ++ready;
            while (!go) std::this_thread::yield();
            std::vector<double>& mine = latencies[static_cast<size_t>(c)];
            // Each number goes to exactly one client, so the clients together handle o.requests of
            // them. A client stops at the first number beyond the last.
            for (int n = next++; n < o.requests; n = next++) {
                if (players.empty()) {
                    // A client without players still uses up numbers. They count as errors but add
                    // no latency, since nothing was sent.
                    ++errors;
                    continue;
                }
                const Player& p = players[static_cast<size_t>(n) % players.size()];
                std::string body;
                // The number fixes the mix: of every four requests two are coin changes, one is a
                // coin check and one is a version check.
                switch (n % 4) {
                    case 0:
                    case 1:
                        body =
                            R"({"amount":"1","cmd":"cmd003","game_code":"tamble","login_key":")" +
                            p.loginKey + R"(","user_code":")" + p.userCode +
                            R"(","user_data":"stage;3;"})"
                            "\n";
                        break;
                    case 2:
                        body = R"({"cmd":"cmd002","game_code":"tamble","user_code":")" +
                               p.userCode + "\"}\n";
                        break;
                    default:
                        body =
                            R"({"cmd":"cmd000","package_name":"vorel.games.tamble","version":"1.0.5"})"
                            "\n";
                        break;
                }
                int status = 0;
                std::string reply;
                const Clock::time_point start = Clock::now();
                const bool ok = connection.Post(body, &status, &reply);
                // Failed requests are recorded too, so a timeout shows in the percentiles and the
                // maximum.
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!ok) ++unanswered;
                // An error is a missing reply, a status other than 200 or a result other than 1;
                // the first kind is also counted in unanswered.
                if (!ok || status != 200 || Member(reply, "result") != "1") ++errors;
            }
        });
    }
    while (ready < o.clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken before the clients are released, so that no request starts ahead of the clock.
    const Clock::time_point start = Clock::now();
    go = true;
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The dripper must have ended before the connections below are freed and closed, because it
    // writes on them.
    done = true;
    dripper.join();
    for (SSL* ssl : heldTls)
        if (ssl) SSL_free(ssl);
    for (const int fd : held) close(fd);

    std::vector<double> all;
    for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    // The same pick by index as a percentile needs on sorted data: of 10 latencies, 0.99 takes the
    // last. An empty list gives 0.
    const auto at = [&](double q) {
        return all.empty() ? 0.0
                           : all[std::min(all.size() - 1, static_cast<size_t>(q * all.size()))];
    };
    printf("%-36s %7.0f requests/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  errors %d",
           (o.label.empty()
                ? std::string(tls ? "https" : "http") +
                      (o.newConnections ? " new-connection" : " kept-alive") +
                      (o.targets.size() > 1 ? ", " + std::to_string(o.targets.size()) + " servers"
                                            : "")
                : o.label)
               .c_str(),
           static_cast<double>(all.size()) / seconds, at(0.50), at(0.99),
           all.empty() ? 0 : all.back(), errors.load());
    if (unanswered) printf(" (%d unanswered)", unanswered.load());
    if (loginErrors) printf("  login errors %d", loginErrors.load());
    if (!held.empty()) printf("  (with %zu idle/slow connections held)", held.size());
    printf("\n");
    if (context) SSL_CTX_free(context);
    // Any failed request or login makes the exit status 1, so a calling script can tell.
    return errors || loginErrors ? 1 : 0;
}
