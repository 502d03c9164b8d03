// Which store a --db value names: a PostgreSQL URL ("postgresql://..." or "postgres://...")
// for servers that share one database, else the path of an SQLite file.
#pragma once

#include <memory>
#include <string>

#include "server/player_store.h"

namespace tamble {

// Null, with the reason in `error`, when the store cannot be opened. `connections`: how many
// PostgreSQL connections the store may open, one for each thread that serves requests, since
// each of them waits for its own request's commit.
std::unique_ptr<PlayerStore> OpenPlayerStore(const std::string& db, int connections,
                                             std::string* error);

// The value as a log may show it: a URL loses its password.
std::string DescribeDatabase(const std::string& db);

}  // namespace tamble
