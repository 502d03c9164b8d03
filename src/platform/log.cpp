/*
 * Formats log lines and writes them to standard error and, when one is open, to a log file, under
 * process-wide switches.
 */
#include "platform/log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace pf {

namespace {

FILE* g_logFile = nullptr;
bool g_quiet = false;
bool g_verbose = false;

// Formats once into a buffer shared by both outputs, since a va_list cannot be walked twice
// without a copy. Text beyond 2047 bytes is cut.
void Write(const char* format, va_list args) {
    char line[2048];
    vsnprintf(line, sizeof line, format, args);
    if (!g_quiet) fprintf(stderr, "%s\n", line);
    if (g_logFile) {
        fprintf(g_logFile, "%s\n", line);
        // Flushed per line, so what was logged survives a crash.
        fflush(g_logFile);
    }
}

}  // namespace

void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

void LogVerbose(const char* format, ...) {
    if (!g_verbose) return;
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

bool SetLogFile(const std::string& path, std::string* error) {
    if (g_logFile) fclose(g_logFile);
    g_logFile = nullptr;
    if (path.empty()) return true;
    g_logFile = fopen(path.c_str(), "a");
    if (g_logFile) return true;
    if (error) *error = "cannot write the log file " + path + ": " + strerror(errno);
    return false;
}

void SetLogQuiet(bool quiet) {
    g_quiet = quiet;
}

void SetLogVerbose(bool verbose) {
    g_verbose = verbose;
}

}  // namespace pf
