/*
 * Routes both opening and log description through the same PgStore::IsUrl test, so the two agree
 * on each value; the SQLite branch ignores the connection count.
 */
#include "server/open_store.h"

#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace tamble {

std::unique_ptr<PlayerStore> OpenPlayerStore(const std::string& db, int connections,
                                             std::string* error) {
    if (PgStore::IsUrl(db)) return PgStore::Open(db, connections, error);
    return SqliteStore::Open(db, error);
}

std::string DescribeDatabase(const std::string& db) {
    return PgStore::IsUrl(db) ? PgStore::Describe(db) : db;
}

}  // namespace tamble
