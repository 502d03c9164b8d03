#include "platform/log.h"

#include <cstdarg>
#include <cstdio>

namespace pf {

namespace {
FILE* g_logFile = nullptr;
bool g_quiet = false;
}  // namespace

void Log(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (!g_quiet) fprintf(stderr, "%s\n", line);
    if (g_logFile) {
        fprintf(g_logFile, "%s\n", line);
        fflush(g_logFile);
    }
}

void SetLogFile(const std::string& path) {
    if (g_logFile) fclose(g_logFile);
    g_logFile = path.empty() ? nullptr : fopen(path.c_str(), "a");
}

void SetLogQuiet(bool quiet) {
    g_quiet = quiet;
}

}  // namespace pf
