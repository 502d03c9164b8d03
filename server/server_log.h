// The server's log: one line per request or failure, from any worker thread. It never carries
// login keys, game-service keys or registration ids.
#pragma once

#include <functional>
#include <string>

namespace tamble {

using ServerLogSink = std::function<void(const std::string& line)>;

// Replaces where lines go (an empty sink: standard error). The game points it at its own log.
void SetServerLogSink(ServerLogSink sink);

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void ServerLog(const char* format, ...);

}  // namespace tamble
