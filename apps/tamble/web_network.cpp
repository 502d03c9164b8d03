// The browser's way to the game server: fetch, to the address given with ?server=. There is no
// embedded server in a page, so Korean mode without an address says so and plays on, every
// request then offering the network popup's retry.
#include "app_network.h"
#include "backends/host/desktop_match.h"
#include "backends/web/fetch_transport.h"
#include "net/http_ctrl.h"
#include "platform/download.h"
#include "platform/http_client.h"
#include "platform/log.h"

bool GameServiceKey(const AppOptions&, const std::string&, bool, std::string* key, std::string*) {
    // A page keeps no key: the player key goes to the server as the host has it.
    key->clear();
    return true;
}

std::function<std::string()> PlayerKeyIssuer(const std::string&, const std::string&) {
    return nullptr;
}

bool SetUpGameServer(const AppOptions& options, const std::string& writable, bool korean,
                     std::string* error) {
    const std::string url =
        options.server.empty() ? Setting(writable, "TAMBLE_SERVER", "server") : options.server;
    if (url.empty()) {
        CHttpCtrl::SetServerUrl("");
        if (korean)
            pf::Log(
                "Korean mode needs a game server in the browser: open the page with "
                "?server=https://host[:port]");
        return true;
    }
    std::string why;
    if (CHttpCtrl::SetServerUrl(url, &why)) return true;
    *error = "game server address refused: " + why;
    return false;
}

void InstallHttpTransport(const std::string&, bool) {
    pf::HttpClient::get().setTransport(std::make_shared<pf::FetchTransport>());
    // Replies arrive between frames whatever the clock; a page cannot wait for them.
    pf::HttpClient::get().setSynchronous(false);
    pf::SetDownloader([](const std::string& url, const std::string&, std::string* why) {
        *why = "downloads are not offered in the browser (" + url + ")";
        return false;
    });
}

bool SetUpMatch(const AppOptions&, const std::string&, const pf::DesktopHostSettings&,
                const std::string&, std::string*) {
    // No relay for a page yet: matches stay off.
    pf::DesktopMatch::get().configure(pf::DesktopMatchSettings{});
    return true;
}
