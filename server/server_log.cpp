/*
 * Formats each log line into a buffer on the caller's stack, then passes it to a replaceable sink,
 * or to standard error while none is set; one mutex guards both the sink and each call to it.
 */
#include "server/server_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace tamble {

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

ServerLogSink& Sink() {
    static ServerLogSink sink;
    return sink;
}

}  // namespace

void SetServerLogSink(ServerLogSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink() = std::move(sink);
}

void ServerLog(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // A message longer than 1023 characters is cut there, not refused.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Lines from worker threads stay whole.
    std::lock_guard<std::mutex> lock(SinkMutex());
    // The sink runs with the mutex held, so it must not call ServerLog or SetServerLogSink itself:
    // the mutex is not recursive.
    if (Sink()) {
        Sink()(line);
    } else {
        fprintf(stderr, "%s\n", line);
    }
}

}  // namespace tamble
