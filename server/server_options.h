// The command line of tamble-server.
#pragma once

#include <string>

#include "server/handlers.h"
#include "server/server.h"

namespace tamble {

struct ServerCommandLine {
    ListenOptions listen;  // address 0.0.0.0 and port 8443 unless told
    std::string dbPath = "tamble-server.db";
    std::string snsKeyFile;  // the game service's key, hex; required
    GameConfig game;
    bool insecureLoopback = false;  // plain HTTP on 127.0.0.1, for a server on the player's machine
    bool help = false;
};

std::string ServerUsage();

// False, with one line in `error`, for an unknown option, a missing or bad value, a
// certificate without its key, no certificate without --insecure-loopback, no
// --sns-key-file, or a game configuration that cannot be served.
bool ParseServerCommandLine(int argc, const char* const* argv, ServerCommandLine* out,
                            std::string* error);

}  // namespace tamble
