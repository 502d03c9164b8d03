// tamble-server: the game server of Korean-mode clients. Options in server/server_options.h.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "server/open_store.h"
#include "server/server.h"
#include "server/server_log.h"
#include "server/server_options.h"
#include "server/sns_token.h"

namespace {

// Puts the UTC time before the line, as in "2024-01-02T03:04:05Z text". gmtime_r fills a local tm,
// so threads that log at once share no time buffer.
void LogWithTime(const std::string& line) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

}  // namespace

// Sets up in a fixed order: arguments, log sink, signals, key, store, server. Bad arguments exit
// with 2, a failed setup step with 1. After that the main thread just waits for a stop signal.
int main(int argc, char** argv) {
    tamble::ServerCommandLine options;
    std::string error;
    if (!tamble::ParseServerCommandLine(argc, argv, &options, &error)) {
        fprintf(stderr, "tamble-server: %s\n%s", error.c_str(), tamble::ServerUsage().c_str());
        return 2;
    }
    if (options.help) {
        printf("%s", tamble::ServerUsage().c_str());
        return 0;
    }
    tamble::SetServerLogSink(LogWithTime);

    // Blocked before any thread starts, so that only the wait below receives them; a peer that
    // hangs up must not end the process.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, so this has to come before the
    // store and the server are opened.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // The key is stored in options.game, which Start receives below, so it must be read before the
    // server starts.
    if (!tamble::ReadSnsKeyFile(options.snsKeyFile, &options.game.snsKey, &error)) {
        fprintf(stderr, "tamble-server: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<tamble::PlayerStore> store =
        tamble::OpenPlayerStore(options.dbPath, options.listen.threads, &error);
    if (!store) {
        fprintf(stderr, "tamble-server: %s\n", error.c_str());
        return 1;
    }
    // The store is moved into the call, so main must not use it afterwards.
    std::unique_ptr<tamble::GameServer> server =
        tamble::GameServer::Start(options.listen, std::move(store), options.game, &error);
    if (!server) {
        fprintf(stderr, "tamble-server: %s\n", error.c_str());
        return 1;
    }
    // Scripts and tests read the port from this line.
    printf("listening on %s\n", server->Endpoint().c_str());
    // Output to a pipe is held in a buffer, so without the flush a waiting script would not see
    // the port while the server runs.
    fflush(stdout);
    tamble::ServerLog("serving %s with the database %s", server->Endpoint().c_str(),
                      tamble::DescribeDatabase(options.dbPath).c_str());

    int received = 0;
    // sigwait takes a pending signal from the blocked set, so a SIGTERM that came during the setup
    // is still seen here.
    sigwait(&stopSignals, &received);
    tamble::ServerLog("signal %d: stopping", received);
    server->Stop();
    return 0;
}
