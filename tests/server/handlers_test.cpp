/*
 * Plays the game's side of the protocol: handler tests build a JSON body, pass it to
 * GameHandlers::Handle and read single members back out of the reply text. The fixture puts the
 * handlers over a fresh in-memory SQLite store and a clock that reads now_, so a test can move
 * time between two requests. Login has to come before AddPoints, because the user code and login
 * key it returns are what a points change is checked against. Tests outside the fixture cover a
 * store that fails on every call and the check of the configuration itself.
 */
#include "server/handlers.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <memory>
#include <string>

#include "server/reply_scan.h"
#include "server/sns_token.h"
#include "server/sqlite_store.h"

namespace {

using Members = std::map<std::string, std::string>;
using server_test::ScanInt;
using server_test::ScanMember;

constexpr int64_t kDay = 86400;
// 20000 * 86400 + 43200 = 1728043200. Noon leaves twelve hours on either side, so a token's
// one-hour life ends well inside the same UTC day and midnight is crossed only where a test moves
// the clock there.
constexpr int64_t kNoon = 20000 * kDay + kDay / 2;  // a UTC noon
// Reset gives the handlers this same key, so what Token signs is accepted; a token made with a
// different key is refused with result 2.
const std::string kSnsKey = "game-service-key-0123456789abcdef";

// A game-service token for `account`, good for an hour after kNoon.
std::string Token(const std::string& account, int64_t expiry = kNoon + 3600) {
    return tamble::MakeSnsToken(kSnsKey, account, expiry);
}

// Values go out as JSON strings, numbers included: an amount of 5 is sent as "5". Leaving a name
// out of the map is how a test sends a request with that member absent, which the handlers treat
// differently from an empty one.
std::string Body(const Members& members) {
    Json::Value body(Json::objectValue);
    for (const auto& [name, value] : members) body[name] = value;
    return Json::FastWriter().write(body);
}

// A store whose database always fails.
class FailingStore final : public tamble::PlayerStore {
public:
    // Like the other overrides, this fails without touching its out parameter, so a handler must
    // look at the status before it uses the record.
    tamble::StoreStatus Login(const std::string&, const std::string&, int64_t,
                              tamble::PlayerRecord*) override {
        return tamble::StoreStatus::kError;
    }
    tamble::StoreStatus Find(int64_t, tamble::PlayerRecord*) override {
        return tamble::StoreStatus::kError;
    }
    tamble::StoreStatus ApplyPoints(const tamble::PointsChange&, tamble::PointsResult*) override {
        return tamble::StoreStatus::kError;
    }
    tamble::StoreStatus AddRegistration(const std::string&, int64_t) override {
        return tamble::StoreStatus::kError;
    }
};

class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A new in-memory database for each test, so player numbers start at 1 again and the
        // literal user codes in the tests hold.
        store_ = tamble::SqliteStore::Open(":memory:", &error);
        // A fatal check, because Reset dereferences store_ and would crash on a null one.
        ASSERT_TRUE(store_) << error;
        Reset(tamble::GameConfig{});
    }
    // Replaces the handlers but keeps the store, so players survive a change of configuration. The
    // clock and key in the given config are overwritten, so a test that wants a server without a
    // key has to build GameHandlers itself.
    void Reset(tamble::GameConfig config) {
        // Captures the fixture and not the value of now_, so a later change of now_ reaches
        // handlers that are already built.
        config.clock = [this] { return now_; };
        config.snsKey = kSnsKey;
        handlers_ = std::make_unique<tamble::GameHandlers>(*store_, std::move(config));
    }

    tamble::Reply Send(const Members& members) { return handlers_->Handle(Body(members)); }

    struct Session {
        std::string userCode;
        std::string key;
        std::string reply;
    };
    // Makes a new login key on each call, which ends the one before it for the same account.
    // Token's default expiry is kNoon + 3600, so a test that moves now_ beyond that must log in
    // first.
    Session Login(const std::string& account) {
        const tamble::Reply reply = Send({{"cmd", "cmd001"},
                                          {"game_code", "tamble"},
                                          {"sns_key", Token(account)},
                                          {"account", account}});
        // Non-fatal, since a fatal gtest check cannot be used in a function that returns a value;
        // after a failed login the session holds whatever could be read.
        EXPECT_EQ(ScanInt(reply.body, "result"), 1) << reply.body;
        return {ScanMember(reply.body, "user_code"), ScanMember(reply.body, "login_key"),
                reply.body};
    }
    // Returns the reply body whatever the verdict, so callers can check refusals as well. A
    // negative amount spends points.
    std::string AddPoints(const Session& session, const std::string& amount,
                          const std::string& userData = "stage;1;") {
        return Send({{"cmd", "cmd003"},
                     {"login_key", session.key},
                     {"game_code", "tamble"},
                     {"user_code", session.userCode},
                     {"amount", amount},
                     {"user_data", userData}})
            .body;
    }
    // Asks with cmd002, which takes no login key, so the balance can be read without logging in
    // again and making a test's session stale.
    int Balance(const std::string& userCode) {
        const std::string reply =
            Send({{"cmd", "cmd002"}, {"game_code", "tamble"}, {"user_code", userCode}}).body;
        EXPECT_EQ(ScanInt(reply, "result"), 1) << reply;
        return ScanInt(reply, "game_money");
    }

    int64_t now_ = kNoon;
    std::unique_ptr<tamble::SqliteStore> store_;
    // Built over *store_ and declared after it, so it is destroyed while the store still exists.
    std::unique_ptr<tamble::GameHandlers> handlers_;
};

// The configured manage type is passed on only when package and version both match the
// configuration; otherwise the answer is 1 whatever was configured. For example 1.0.6 with 3
// configured gives 1, while 1.0.5 with 3 gives 3.
TEST_F(HandlersTest, UpdateCheckSendsUnknownBuildsToTheStore) {
    struct Case {
        const char* package;  // null: member absent
        const char* version;
        int configured;
        int expected;
    };
    const Case cases[] = {
        {"vorel.games.tamble", "1.0.5", 0, 0},
        {"vorel.games.tamble", "1.0.5", 2, 2},
        {"vorel.games.tamble", "1.0.5", 3, 3},
        {"vorel.games.tamble", "1.0.4", 0, 1},
        {"vorel.games.tamble", "1.0.6", 3, 1},
        {"other.game", "1.0.5", 0, 1},
        {nullptr, "1.0.5", 0, 1},
        {"vorel.games.tamble", nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        tamble::GameConfig config;
        config.manageType = c.configured;
        // Bytes outside ASCII, to show that the message comes back unchanged.
        config.message = "\xec\xa0\x90\xea\xb2\x80";
        Reset(config);
        Members request = {{"cmd", "cmd000"}};
        if (c.package) request["package_name"] = c.package;
        if (c.version) request["version"] = c.version;
        const tamble::Reply reply = Send(request);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(ScanInt(reply.body, "result"), 1);
        EXPECT_EQ(ScanInt(reply.body, "manage_type"), c.expected) << reply.body;
        EXPECT_EQ(ScanMember(reply.body, "game_code"), "tamble");
        EXPECT_EQ(ScanMember(reply.body, "message"), config.message);
        EXPECT_EQ(ScanMember(reply.body, "market_url"), "market://details?id=vorel.games.tamble");
    }
}

TEST_F(HandlersTest, LoginMakesThePlayerOnceAndALaterLoginMakesTheKeyStale) {
    const Session first = Login("g-100");
    EXPECT_EQ(first.userCode, "1");
    EXPECT_EQ(ScanMember(first.reply, "game_money"), "0");
    // ScanMember gives "" here, so the flag is what tells an empty user_data that was sent from
    // one that is missing.
    bool found = false;
    EXPECT_EQ(ScanMember(first.reply, "user_data", &found), "");
    EXPECT_TRUE(found);
    ASSERT_EQ(first.key.size(), 32u);
    EXPECT_EQ(first.key.find_first_not_of("0123456789abcdef"), std::string::npos);

    // Stores 40 points and a stage, so the second login can show that it finds the old player and
    // does not start a new one.
    EXPECT_EQ(ScanInt(AddPoints(first, "40", "stage;12;"), "result"), 1);
    const Session again = Login("g-100");  // on another phone
    EXPECT_EQ(again.userCode, "1");
    EXPECT_NE(again.key, first.key);
    EXPECT_EQ(ScanInt(again.reply, "game_money"), 40);
    EXPECT_EQ(ScanMember(again.reply, "user_data"), "stage;12;");

    // The first key is stale now, hence result 8. The balance below proves that nothing was added:
    // 40 + 10 from the new key is 50, where a credited stale request would make 60.
    EXPECT_EQ(ScanInt(AddPoints(first, "10"), "result"), 8);
    EXPECT_EQ(ScanInt(AddPoints(again, "10"), "result"), 1);
    EXPECT_EQ(Balance("1"), 50);
    EXPECT_EQ(Login("g-200").userCode, "2");
}

// An absent member is a protocol error, 1779, while a member that is present but not acceptable
// gets 2. The empty account shows the line between them: it is present, so it gets 2.
TEST_F(HandlersTest, LoginRefusals) {
    const std::pair<Members, int> cases[] = {
        {{{"cmd", "cmd001"}, {"game_code", "other"}, {"sns_key", "k"}, {"account", "a"}}, 2},
        {{{"cmd", "cmd001"}, {"game_code", "tamble"}, {"sns_key", "k"}, {"account", ""}}, 2},
        {{{"cmd", "cmd001"}, {"game_code", "tamble"}, {"account", "a"}}, 1779},
        {{{"cmd", "cmd001"}, {"sns_key", "k"}, {"account", "a"}}, 1779},
    };
    for (const auto& [request, expected] : cases) {
        const std::string reply = Send(request).body;
        EXPECT_EQ(ScanInt(reply, "result"), expected) << reply;
        EXPECT_EQ(ScanMember(reply, "login_key"), "") << reply;
    }
}

// The game-service token is the only proof of the account: anything but a true, unexpired
// token for this very account is refused and hands out no login key.
TEST_F(HandlersTest, LoginNeedsATrueUnexpiredTokenForTheAccount) {
    const std::string good = Token("g-7");
    std::string forged = good;
    // Swaps the last digit for one that is sure to differ: '0' becomes '1' and anything else
    // becomes '0'.
    forged.back() = forged.back() == '0' ? '1' : '0';
    // A token reads account.expiry.MAC, the MAC being 64 lower-case hex digits. The hand-built
    // rows keep that shape and spoil one part, so they exercise the parsing as well as the MAC
    // comparison.
    const std::pair<const char*, std::string> refused[] = {
        {"forged MAC", forged},
        {"made with another key",
         tamble::MakeSnsToken("another-key-0123456789", "g-7", kNoon + 60)},
        {"expired", Token("g-7", kNoon - 1)},
        {"for another account", Token("g-8")},
        {"account without its token", "g-7"},
        {"no MAC", "g-7." + std::to_string(kNoon + 60) + "."},
        {"upper-case MAC", "g-7." + std::to_string(kNoon + 60) + "." + std::string(64, 'A')},
        {"expiry not a number", "g-7.soon." + good.substr(good.size() - 64)},
        {"empty", ""},
    };
    for (const auto& [name, token] : refused) {
        const tamble::Reply reply = Send(
            {{"cmd", "cmd001"}, {"game_code", "tamble"}, {"sns_key", token}, {"account", "g-7"}});
        EXPECT_EQ(ScanInt(reply.body, "result"), 2) << name << ": " << reply.body;
        EXPECT_EQ(ScanMember(reply.body, "login_key"), "") << name;
        // The summary has to name the token as the reason, as result 2 alone also stands for a
        // wrong game code or an empty account.
        EXPECT_NE(reply.summary.find("token"), std::string::npos) << reply.summary;
    }
    // Good up to its expiry second, and an account may hold dots.
    now_ = kNoon + 3600;
    // User code 1 also shows that the refusals above made no player, although they named the same
    // account.
    EXPECT_EQ(Login("g-7").userCode, "1");
    // With dots in the account, the expiry and MAC have to be taken from the right end of the
    // token; splitting at the first dot would cut the name short.
    EXPECT_EQ(Login("player.name.9").userCode, "2");

    // A server without a key refuses every login.
    handlers_ = std::make_unique<tamble::GameHandlers>(*store_, tamble::GameConfig{});
    EXPECT_EQ(
        ScanInt(
            Send(
                {{"cmd", "cmd001"}, {"game_code", "tamble"}, {"sns_key", good}, {"account", "g-7"}})
                .body,
            "result"),
        2);
}

// Only gains count towards the day's 3000. Here 2990 + 10 uses it up while the balance is 2990 -
// 500 + 10 = 2500.
TEST_F(HandlersTest, DailyEarningsStopAtTheLimitUntilTheNextUtcDay) {
    const Session s = Login("g-1");
    EXPECT_EQ(ScanInt(AddPoints(s, "2990"), "result"), 1);
    EXPECT_EQ(ScanInt(AddPoints(s, "-500"), "result"), 1);  // spending frees no allowance
    EXPECT_EQ(ScanInt(AddPoints(s, "10"), "result"), 1);    // exactly 3000 earned
    // The points are refused but user_data is stored all the same, so a player at the limit keeps
    // the progress made.
    const std::string refused = AddPoints(s, "1", "stage;30;");
    EXPECT_EQ(ScanInt(refused, "result"), 3);
    EXPECT_EQ(ScanInt(refused, "game_money"), 2500);
    EXPECT_EQ(Balance(s.userCode), 2500);
    // The stage was still played.
    EXPECT_EQ(ScanMember(Login("g-1").reply, "user_data"), "stage;30;");

    // The login just above made s stale, so a new session is needed. It is taken before the clock
    // moves, because the token would have expired by the evening.
    const Session t = Login("g-1");
    // Rounds up to the next midnight and steps back one second: (20000 + 1) * 86400 - 1. One
    // second later the allowance starts afresh.
    now_ = (now_ / kDay + 1) * kDay - 1;  // the day's last second
    EXPECT_EQ(ScanInt(AddPoints(t, "1"), "result"), 3);
    now_ += 1;
    EXPECT_EQ(ScanInt(AddPoints(t, "1"), "result"), 1);
    // 1 was already earned on the new day, so 3000 more would make 3001. Nothing is granted in
    // part: the balance stays at 2500 + 1.
    EXPECT_EQ(ScanInt(AddPoints(t, "3000"), "result"), 3);  // one over, refused whole
    EXPECT_EQ(Balance(t.userCode), 2501);
}

TEST_F(HandlersTest, BalanceNeverGoesBelowZero) {
    const Session s = Login("g-1");
    EXPECT_EQ(ScanInt(AddPoints(s, "150"), "result"), 1);
    EXPECT_EQ(ScanInt(AddPoints(s, "-100"), "game_money"), 50);
    // Spending more than is there succeeds and stops at zero: 50 - 200 gives 0 with result 1, not
    // a refusal.
    const std::string reply = AddPoints(s, "-200");
    EXPECT_EQ(ScanInt(reply, "result"), 1);
    EXPECT_EQ(ScanMember(reply, "game_money"), "0");
    EXPECT_EQ(Balance(s.userCode), 0);
}

TEST_F(HandlersTest, UnknownUsersAndForeignGameCodesAreRefused) {
    const Session s = Login("g-1");
    const Session nobody{"0", "", ""};  // what the game sends before its login
    // The key is valid, but for user 1. The answer is 4 (no such user) and not 8 (stale key), so
    // an unknown user is reported ahead of a key that does not fit.
    const Session stranger{"77", s.key, ""};
    EXPECT_EQ(ScanInt(AddPoints(nobody, "10"), "result"), 4);
    EXPECT_EQ(ScanInt(AddPoints(stranger, "10"), "result"), 4);
    const std::pair<Members, int> cases[] = {
        {{{"cmd", "cmd002"}, {"game_code", "tamble"}, {"user_code", "0"}}, 4},
        {{{"cmd", "cmd002"}, {"game_code", "tamble"}, {"user_code", "77"}}, 4},
        {{{"cmd", "cmd002"}, {"game_code", "nope"}, {"user_code", "1"}}, 2},
        {{{"cmd", "cmd003"},
          {"login_key", s.key},
          {"game_code", "nope"},
          {"user_code", "1"},
          {"amount", "5"},
          {"user_data", ""}},
         2},
    };
    for (const auto& [request, expected] : cases)
        EXPECT_EQ(ScanInt(Send(request).body, "result"), expected) << Body(request);
    // None of the refused changes, 10 twice and 5 once, reached the real player.
    EXPECT_EQ(Balance("1"), 0);
}

TEST_F(HandlersTest, MalformedMembersAreProtocolErrors) {
    const Session s = Login("g-1");
    // A request with nothing wrong in it; each case spoils a single member, so a refusal can be
    // put down to that member.
    const Members good = {{"cmd", "cmd003"},  {"login_key", s.key}, {"game_code", "tamble"},
                          {"user_code", "1"}, {"amount", "5"},      {"user_data", "stage;1;"}};
    // 4294967297 is 2^32 + 1, which would become 1, an existing user, if it were cut to 32 bits.
    // Quotes and backslashes in user_data are refused outright and not escaped.
    const std::pair<const char*, const char*> cases[] = {
        {"amount", "abc"},     {"amount", "1.5"},           {"amount", "+5"},
        {"amount", ""},        {"amount", "1000000000"},    {"user_code", "-1"},
        {"user_code", "x1"},   {"user_code", "4294967297"}, {"user_data", "a\"b"},
        {"user_data", "a\\b"},
    };
    for (const auto& [name, value] : cases) {
        Members request = good;
        request[name] = value;
        const tamble::Reply reply = Send(request);
        EXPECT_EQ(reply.status, 400) << name << "=" << value;
        EXPECT_EQ(ScanInt(reply.body, "result"), 1779) << reply.body;
        EXPECT_EQ(ScanMember(reply.body, "is_validate"), "false");
    }
    Members missing = good;
    missing.erase("user_data");
    EXPECT_EQ(ScanInt(Send(missing).body, "result"), 1779);
    EXPECT_EQ(Balance("1"), 0);
}

// A body with reg_id and no cmd counts as a registration too. The repeated id shows that
// registering twice is no error.
TEST_F(HandlersTest, PushRegistrationIsAcceptedWithOrWithoutAnId) {
    for (const char* id : {"", "device-token-1", "device-token-1"})
        EXPECT_EQ(ScanInt(Send({{"reg_id", id}}).body, "result"), 1) << id;
    EXPECT_EQ(ScanInt(Send({{"cmd", "cmd004"}, {"reg_id", "t2"}}).body, "result"), 1);
}

TEST_F(HandlersTest, SummariesCarryNoSecrets) {
    const std::string token = Token("g-private");
    const tamble::Reply login = Send(
        {{"cmd", "cmd001"}, {"game_code", "tamble"}, {"sns_key", token}, {"account", "g-private"}});
    const Session s{"1", ScanMember(login.body, "login_key"), ""};
    const std::string summaries[] = {
        login.summary,
        Send({{"cmd", "cmd003"},
              {"login_key", s.key},
              {"game_code", "tamble"},
              {"user_code", "1"},
              {"amount", "5"},
              {"user_data", "x"}})
            .summary,
        Send({{"reg_id", "reg-secret"}}).summary,
    };
    // Each summary is searched for each secret, not just for its own. If the login had failed and
    // left the key empty, find would return 0 and the test would fail, so it cannot pass for want
    // of a key.
    for (const std::string& summary : summaries) {
        for (const std::string& secret : {s.key, token.substr(token.size() - 64),
                                          std::string("g-private"), std::string("reg-secret")})
            EXPECT_EQ(summary.find(secret), std::string::npos) << summary;
    }
    // The summary still has to be useful: it gives the command, user, amount and, after the arrow,
    // the result code.
    EXPECT_NE(summaries[1].find("cmd003 user 1 amount 5 -> 1"), std::string::npos);
}

TEST(HandlersFailureTest, StoreFailuresAskTheGameToRetry) {
    FailingStore store;
    tamble::GameConfig config;
    config.snsKey = kSnsKey;
    // The token must be valid at this time, or the login would be turned away with 2 before the
    // store was asked.
    config.clock = [] { return kNoon; };
    tamble::GameHandlers handlers(store, config);
    // One request for each store method, so no handler can pass a store error off as an ordinary
    // refusal: the reply is 503 with 1778, not a verdict on the player or key.
    const Members requests[] = {
        {{"cmd", "cmd001"}, {"game_code", "tamble"}, {"sns_key", Token("a")}, {"account", "a"}},
        {{"cmd", "cmd002"}, {"game_code", "tamble"}, {"user_code", "1"}},
        {{"cmd", "cmd003"},
         {"login_key", "k"},
         {"game_code", "tamble"},
         {"user_code", "1"},
         {"amount", "1"},
         {"user_data", ""}},
        {{"reg_id", "r"}},
    };
    for (const Members& request : requests) {
        const tamble::Reply reply = handlers.Handle(Body(request));
        EXPECT_EQ(reply.status, 503);
        EXPECT_EQ(ScanInt(reply.body, "result"), 1778) << reply.body;
        EXPECT_EQ(ScanMember(reply.body, "is_validate"), "false");
    }
}

TEST(GameConfigTest, RefusesWhatTheGameCouldNotRead) {
    // Each change is applied to a fresh default config, which passes on its own, so the complaint
    // can only come from that one field. CheckGameConfig returns an empty string when it has none.
    const std::pair<const char*, std::function<void(tamble::GameConfig*)>> cases[] = {
        {"quote in message", [](tamble::GameConfig* c) { c->message = "a\"b"; }},
        {"newline in message", [](tamble::GameConfig* c) { c->message = "a\nb"; }},
        {"long message", [](tamble::GameConfig* c) { c->message = std::string(2048, 'm'); }},
        {"manage type 4", [](tamble::GameConfig* c) { c->manageType = 4; }},
        {"no version", [](tamble::GameConfig* c) { c->versions.clear(); }},
        {"long game code", [](tamble::GameConfig* c) { c->gameCode = std::string(20, 'g'); }},
    };
    EXPECT_EQ(tamble::CheckGameConfig(tamble::GameConfig{}), "");
    for (const auto& [name, change] : cases) {
        tamble::GameConfig config;
        change(&config);
        EXPECT_NE(tamble::CheckGameConfig(config), "") << name;
    }
}

}  // namespace
