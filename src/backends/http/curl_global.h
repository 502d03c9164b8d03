// libcurl's process-wide set-up, done once before the first handle, and the settings every
// transfer of the app shares.
#pragma once

#include <cstdint>
#include <string>

typedef void CURL;

namespace pf {

// Thread-safe; false (and one log line) when libcurl could not start.
bool EnsureCurlGlobal();

// Certificate and host-name verification, always on (there is deliberately no way to switch it
// off); an extra CA bundle when `caFile` is not empty; a refusal of replies that announce more
// than `maxBytes` (the write callback must still count what arrives unannounced).
void SetSecureTransfer(CURL* curl, const std::string& caFile, uint64_t maxBytes);

}  // namespace pf
