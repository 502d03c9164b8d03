// The log output: free-text lines to standard error, and to a file when one is set. Log is what
// a player or an operator needs to read; LogVerbose the rest, kept only when asked for.
#pragma once

#include <string>

namespace pf {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void Log(const char* format, ...);

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void LogVerbose(const char* format, ...);

// Also appends every line to `path` (empty to stop). False, with "cannot write the log file
// PATH: reason" in `error`, when the file cannot be opened; the log then goes on without one.
bool SetLogFile(const std::string& path, std::string* error = nullptr);
// Keeps lines off standard error (tests); the file, if set, still receives them.
void SetLogQuiet(bool quiet);
// LogVerbose prints only while this is on (off at start).
void SetLogVerbose(bool verbose);

}  // namespace pf
