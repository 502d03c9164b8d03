// libcurl's process-wide set-up, done once before the first handle.
#pragma once

namespace pf {

// Thread-safe; false (and one log line) when libcurl could not start.
bool EnsureCurlGlobal();

}  // namespace pf
