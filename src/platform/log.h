// The log output: free-text lines to standard error, and to a file when one is set.
#pragma once

#include <string>

namespace pf {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void Log(const char* format, ...);

// Also appends every line to `path` (empty to stop).
void SetLogFile(const std::string& path);
// Keeps lines off standard error (tests); the file, if set, still receives them.
void SetLogQuiet(bool quiet);

}  // namespace pf
