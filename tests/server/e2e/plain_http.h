// A kept-alive plain HTTP/1.1 client for loopback servers that tells apart a request that was
// never sent (the connection could not be made) from one whose answer did not come, which the
// server may or may not have carried out.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace server_test {

enum class Sent {
    kAnswered,
    kNotSent,   // no connection: the server never saw it
    kNoAnswer,  // sent, or partly sent, and no whole reply came back
};

class PlainHttpClient {
public:
    // `endpoint` as the server prints it: "http://127.0.0.1:PORT/PATH".
    explicit PlainHttpClient(const std::string& endpoint) {
        const std::string prefix = "http://127.0.0.1:";
        if (endpoint.rfind(prefix, 0) != 0) return;
        const size_t slash = endpoint.find('/', prefix.size());
        if (slash == std::string::npos) return;
        port_ = std::atoi(endpoint.substr(prefix.size(), slash - prefix.size()).c_str());
        path_ = endpoint.substr(slash);
    }
    ~PlainHttpClient() { Close(); }
    PlainHttpClient(const PlainHttpClient&) = delete;
    PlainHttpClient& operator=(const PlainHttpClient&) = delete;

    // Posts `body`; the reply's body in `reply` when answered.
    Sent Post(const std::string& body, std::string* reply, int* status = nullptr) {
        if (fd_ < 0 && !Connect()) return Sent::kNotSent;
        const std::string request =
            "POST " + path_ + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body;
        if (!WriteAll(request) || !ReadReply(reply, status)) {
            Close();
            return Sent::kNoAnswer;
        }
        return Sent::kAnswered;
    }

    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        buffer_.clear();
    }

private:
    static constexpr int kTimeoutMs = 20000;

    bool Connect() {
        if (port_ <= 0) return false;
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            Close();
            return false;
        }
        const int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    }

    bool WriteAll(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Appends what the socket has to the buffer; false at its end, an error or the timeout.
    bool Fill() {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, kTimeoutMs) <= 0) return false;
        char chunk[16384];
        const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    bool ReadReply(std::string* body, int* status) {
        size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (buffer_.size() > 65536 || !Fill()) return false;
        }
        const std::string head = Lower(buffer_.substr(0, end + 2));
        buffer_.erase(0, end + 4);
        if (head.rfind("http/1.1 ", 0) != 0) return false;
        if (status) *status = std::atoi(head.c_str() + 9);
        const size_t length = head.find("\r\ncontent-length:");
        if (length == std::string::npos) return false;
        const size_t size = std::strtoul(head.c_str() + length + 17, nullptr, 10);
        while (buffer_.size() < size) {
            if (!Fill()) return false;
        }
        *body = buffer_.substr(0, size);
        buffer_.erase(0, size);
        if (head.find("\r\nconnection: close\r\n") != std::string::npos) Close();
        return true;
    }

    static std::string Lower(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    int port_ = 0;
    std::string path_;
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace server_test
