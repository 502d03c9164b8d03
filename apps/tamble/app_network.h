// How the game reaches its server on each platform: the desktop's curl transport and embedded
// server (desktop_network.cpp), or the browser's fetch (web_network.cpp). One of the two is
// linked.
#pragma once

#include <functional>
#include <string>

#include "backends/host/desktop_host.h"
#include "options.h"

// An environment variable, else "key=" in the writable folder's settings.cfg; empty when
// neither is set.
std::string Setting(const std::string& dataDir, const char* env, const char* key);

// The game service's key for signing player keys: true with an empty key when there is none.
bool GameServiceKey(const AppOptions& options, const std::string& writable, bool korean,
                    std::string* key, std::string* error);
// A fresh signed player key for `id` each call.
std::function<std::string()> PlayerKeyIssuer(const std::string& key, const std::string& id);
// Points the server client at the game server; false with a reason when the address is refused.
bool SetUpGameServer(const AppOptions& options, const std::string& writable, bool korean,
                     std::string* error);
// The HTTP transport and the file downloader.
void InstallHttpTransport(const std::string& writable, bool headless);
// The match relay of --match, TAMBLE_MATCH or "match_server=", for `account`; false with a
// reason when its address or room is refused. No relay leaves matches off.
bool SetUpMatch(const AppOptions& options, const std::string& writable,
                const pf::DesktopHostSettings& host, const std::string& account,
                std::string* error);
