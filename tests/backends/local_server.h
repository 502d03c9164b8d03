// An HTTP(S) server on 127.0.0.1 and an ephemeral port, served from its own thread while the
// object lives.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

namespace backends_test {

class LocalServer {
public:
    // Plain HTTP.
    LocalServer() : server_(std::make_unique<httplib::Server>()) {}
    // HTTPS with the given PEM files.
    LocalServer(const std::string& certFile, const std::string& keyFile)
        : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())),
          scheme_("https") {}
    ~LocalServer() { stop(); }

    httplib::Server& routes() { return *server_; }

    // False when the server could not start (bad certificate, no port).
    bool start() {
        if (!server_->is_valid()) return false;
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() only works once the accept loop runs.
        while (!server_->is_running()) std::this_thread::yield();
        return true;
    }
    void stop() {
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_ = "http";
    int port_ = 0;
    std::thread thread_;
};

// A local port nothing listens on (free a moment ago).
inline int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

}  // namespace backends_test
