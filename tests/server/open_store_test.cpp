#include "server/open_store.h"

#include <gtest/gtest.h>

#include "backends/temp_dir.h"

namespace {

TEST(OpenStoreTest, NamesTheDatabaseWithoutItsPassword) {
    struct Case {
        const char* db;
        const char* shown;
    };
    const Case cases[] = {
        {"players.db", "players.db"},
        {"postgresql://game:s3cret@db.example:6432/tamble",
         "PostgreSQL user=game host=db.example port=6432 dbname=tamble"},
        {"postgres://db.example/tamble?password=s3cret&sslmode=require",
         "PostgreSQL host=db.example dbname=tamble"},
        {"postgresql://[::1", "a PostgreSQL URL that does not parse"},
    };
    for (const Case& c : cases) EXPECT_EQ(tamble::DescribeDatabase(c.db), c.shown) << c.db;
}

TEST(OpenStoreTest, PicksTheStoreByTheValue) {
    backends_test::TempDir dir;
    std::string error;
    EXPECT_TRUE(tamble::OpenPlayerStore(dir.file("players.db"), 4, &error)) << error;
    // A socket folder with no server behind it: the reason names the place, not the password.
    EXPECT_FALSE(tamble::OpenPlayerStore(
        "postgresql://game:s3cret@/tamble?host=" + dir.path() + "&connect_timeout=2", 4, &error));
    EXPECT_NE(error.find("cannot connect to PostgreSQL"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
}

}  // namespace
