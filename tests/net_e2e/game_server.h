// tamble-server for a test: started on loopback with the test's certificate and database in a
// folder of the test's own, and a player's row read back from that database.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <string>

#include "backends/temp_dir.h"
#include "server/e2e/server_process.h"
#include "server/sns_token.h"

namespace server_test {

const std::string kServerProgram = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-server";

struct Player {
    long long coins = -1;  // -1: no such player
    std::string userData;
};

// The game service's key in dir's "sns.key", made on first use.
inline std::string SnsKey(const backends_test::TempDir& dir) {
    std::string key, error;
    tamble::ReadOrMakeSnsKeyFile(dir.file("sns.key"), &key, &error);
    return key;
}

// Starts the server on port (0: any) with dir's "players.db", "server.crt", "server.key" and
// "sns.key"; its endpoint, "" when it did not start. A port just given up may take a moment to
// be free.
inline std::string StartServer(ServerProcess* server, const backends_test::TempDir& dir, int port) {
    if (SnsKey(dir).empty()) return "";
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!server->Spawn(kServerProgram,
                           {"--listen", "127.0.0.1", "--port", std::to_string(port), "--db",
                            dir.file("players.db"), "--cert", dir.file("server.crt"), "--key",
                            dir.file("server.key"), "--sns-key-file", dir.file("sns.key")},
                           dir.file("server.log")))
            return "";
        const std::string line = server->ReadLine();
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        server->Wait();
        usleep(100000);
    }
    return "";
}

inline Player StoredPlayer(const backends_test::TempDir& dir, const std::string& account) {
    Player player;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dir.file("players.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT game_money, user_data FROM players WHERE account = ?1",
                               -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, account.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                player.coins = sqlite3_column_int64(statement, 0);
                player.userData = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return player;
}

}  // namespace server_test
