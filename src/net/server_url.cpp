// The game server's address: a setting, checked before anything is sent to it.
#include <cctype>
#include <string>

#include "net/http_ctrl.h"
#include "platform/log.h"

namespace {

// Built on first use, so static initialisation order does not matter. The string is either empty
// or an address that passed CheckServerUrl and ends with kPath.
std::string& Endpoint() {
    static std::string url;
    return url;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Returns an empty string for an acceptable address, else the first reason found to refuse it;
// later checks build on earlier ones.
std::string CHttpCtrl::CheckServerUrl(const std::string& url) {
    if (url.empty()) return "no game server address is set";
    for (const char c : url) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) return "the address has blanks or control characters";
    }
    const size_t schemeEnd = url.find("://");
    const std::string scheme =
        schemeEnd == std::string::npos ? "" : Lower(url.substr(0, schemeEnd));
    // Without "://" the scheme is empty and is refused here, so schemeEnd + 3 below never starts
    // from npos.
    if (scheme != "https" && scheme != "http") return "the address must start with https://";
    const std::string rest = url.substr(schemeEnd + 3);
    if (rest.find_first_of("?#") != std::string::npos)
        return "the address may not carry a query or a fragment";
    const std::string authority = rest.substr(0, rest.find('/'));
    if (authority.empty()) return "the address has no host";
    if (authority.find('@') != std::string::npos)
        return "the address may not carry a user name or password";

    std::string host = authority;
    std::string port;
    // A bracketed IPv6 host has colons of its own, so the port is looked for after the bracket:
    // "[::1]:8080" gives host "[::1]" and port "8080".
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return "the address has a broken host";
        host = authority.substr(0, close + 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return "the address has a broken host";
            port = after.substr(1);
            if (port.empty()) return "the address has a bad port";
        }
    } else if (const size_t colon = authority.find(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (host.empty()) return "the address has no host";
        if (port.empty()) return "the address has a bad port";
    }
    if (!port.empty()) {
        // At most five digits, so std::stoi sees 99999 at the largest and cannot overflow; 65536
        // still falls to the range test.
        if (port.size() > 5) return "the address has a bad port";
        for (const char c : port)
            if (c < '0' || c > '9') return "the address has a bad port";
        const int number = std::stoi(port);
        if (number < 1 || number > 65535) return "the address has a bad port";
    }
    // Plain HTTP would hand the login key to anyone on the way; only this machine's own
    // server, which the game starts itself, is spoken to without TLS.
    const std::string name = Lower(host);
    if (scheme == "http" && name != "127.0.0.1" && name != "localhost")
        return "plain http:// is allowed only to 127.0.0.1 or localhost; use https://";
    return {};
}

bool CHttpCtrl::SetServerUrl(const std::string& url, std::string* why) {
    std::string& endpoint = Endpoint();
    // Cleared before the check, so a refused address leaves none set instead of the earlier one.
    endpoint.clear();
    if (url.empty()) return true;
    const std::string refused = CheckServerUrl(url);
    if (!refused.empty()) {
        pf::Log("game server address refused: %s", refused.c_str());
        if (why) *why = refused;
        return false;
    }
    std::string full = url;
    if (!EndsWith(full, kPath)) {
        while (!full.empty() && full.back() == '/') full.pop_back();
        full += kPath;
    }
    endpoint = full;
    return true;
}

const std::string& CHttpCtrl::ServerUrl() {
    return Endpoint();
}
