// Reading reply members by the client's own scan, the text and number tools, and the check of
// the server's address.
#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "net/http_ctrl.h"

namespace {

TEST(ReplyScan, IntegersAreReadFromQuotedValuesOnly) {
    struct Case {
        const char* reply;
        const char* name;
        int value;
    };
    const Case cases[] = {
        {R"({"result":"1","game_money":"250"})", "result", 1},
        {R"({"result":"1","game_money":"250"})", "game_money", 250},
        {R"({"result":1,"game_money":"250"})", "result", 0},  // the first digit is skipped
        {R"({"result":-1})", "result", 0},
        {R"({"amount":"-25"})", "amount", -25},
        {R"({"money":"5","game_money":"6"})", "money", 5},
        {R"({"game_money":"6"})", "money", 0},  // the name must follow a quote
        {R"(result":"3")", "result", 3},        // or start the text
        {R"({"result" :"1"})", "result", 0},    // no blank before the colon
        {R"({"result":"99999999999999999999"})", "result", INT_MAX},
        {R"({"result":"1)", "result", 0},  // no closing quote: absent
        {"", "result", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHttpCtrl::ParseFromInt(c.reply, c.name), c.value) << c.reply << " " << c.name;
}

TEST(ReplyScan, TextsAreCopiedWithinTheirBuffer) {
    struct Guarded {
        char text[8];
        char canary[8];
    };
    struct Case {
        const char* reply;
        const char* copied;
        bool found;
    };
    const Case cases[] = {
        {R"({"login_key":"abc"})", "abc", true},
        {R"({"login_key":"0123456789abcdef"})", "0123456", true},
        {R"({"login_key":"ab가나"})", "ab가", true},  // cut before a character that would cross
        {R"({"login_key":""})", "", true},
        {R"({"login_key":"abc})", "", false},
        {R"({"other":"x"})", "", false},
    };
    for (const Case& c : cases) {
        Guarded g;
        memset(&g, 'G', sizeof g);
        const int at = CHttpCtrl::ParseFromString(g.text, c.reply, "login_key");
        EXPECT_STREQ(g.text, c.copied) << c.reply;
        EXPECT_EQ(at > 0, c.found) << c.reply;
        if (c.found) {
            EXPECT_EQ(c.reply[at], '"') << "the offset of the value's opening quote";
        }
        EXPECT_EQ(std::string(g.canary, sizeof g.canary), std::string(8, 'G')) << c.reply;
    }
}

TEST(ReplyScan, JsonMembersAsText) {
    Json::Value root;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(R"({"s":"false","b":false,"n":3,"o":{},"a":[1]})", root, false));
    EXPECT_EQ(CHttpCtrl::Convert_JsontoChar(root, "s", ""), "false");
    EXPECT_EQ(CHttpCtrl::Convert_JsontoChar(root, "b", ""), "false");
    EXPECT_EQ(CHttpCtrl::Convert_JsontoChar(root, "n", ""), "3");
    EXPECT_EQ(CHttpCtrl::Convert_JsontoChar(root, "o", "d"), "d");
    EXPECT_EQ(CHttpCtrl::Convert_JsontoChar(root, "missing", "d"), "d");
    EXPECT_EQ(CHttpCtrl::Convert_JsontoChar(Json::Value("text"), "s", "d"), "d");
    EXPECT_EQ(CHttpCtrl::Convert_JsontoInt(root, "n", "0"), 3);
    EXPECT_EQ(CHttpCtrl::Convert_JsontoInt(root, "missing", "12"), 12);
}

TEST(UrlEncode, OnlyUnreservedCharactersPass) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {" ", "%20"},
        {"\xE2", "%e2"},
        {"~", "~"},
        {"aZ09-._~", "aZ09-._~"},
        {"a/b?c=d&e", "a%2fb%3fc%3dd%26e"},
        {std::string("\0\xFF", 2), "%00%ff"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CHttpCtrl::urlencode(c.in), c.out) << c.in;
}

TEST(GetRand, StaysWithinItsBoundsAndWalksTheWholeTable) {
    srand(3);
    CHttpCtrl http;
    std::set<int> seen;
    for (int i = 0; i < 3 * CHttpCtrl::kRandTableSize; ++i) {
        const int r = http.GetRand(10, 5);
        ASSERT_GE(r, 5);
        ASSERT_LE(r, 9);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(http.randPt, 0) << "back at the start after whole rounds";
    const int first = http.GetRand(1024, 0);
    EXPECT_EQ(first, http.randTable[0]);
    EXPECT_EQ(http.GetRand(5, 5), 5) << "an empty range gives its lower bound";
    EXPECT_EQ(http.GetRand(3, 5), 5);
}

TEST(ServerUrl, OnlySafeAddressesAreTaken) {
    struct Case {
        const char* url;
        const char* endpoint;  // null: refused
    };
    const Case cases[] = {
        {"https://game.example", "https://game.example/default/mini-games"},
        {"https://game.example:8443/", "https://game.example:8443/default/mini-games"},
        {"HTTPS://Game.Example/default/mini-games", "HTTPS://Game.Example/default/mini-games"},
        {"https://proxy.example/tamble", "https://proxy.example/tamble/default/mini-games"},
        {"https://[::1]:9000", "https://[::1]:9000/default/mini-games"},
        {"http://127.0.0.1:40123", "http://127.0.0.1:40123/default/mini-games"},
        {"http://localhost:40123/default/mini-games", "http://localhost:40123/default/mini-games"},
        {"http://game.example", nullptr},
        {"http://127.0.0.1.game.example", nullptr},
        {"http://127.0.0.1@game.example", nullptr},
        {"https://user:pass@game.example", nullptr},
        {"http://[::1]:9000", nullptr},
        {"ftp://game.example", nullptr},
        {"game.example", nullptr},
        {"https://", nullptr},
        {"https://game.example:0", nullptr},
        {"https://game.example:99999", nullptr},
        {"https://game.example:80a", nullptr},
        {"https://game.example/?token=1", nullptr},
        {"https://game example", nullptr},
    };
    for (const Case& c : cases) {
        std::string why;
        const bool taken = CHttpCtrl::SetServerUrl(c.url, &why);
        EXPECT_EQ(taken, c.endpoint != nullptr) << c.url << ": " << why;
        EXPECT_EQ(CHttpCtrl::ServerUrl(), c.endpoint ? c.endpoint : "") << c.url;
        EXPECT_EQ(why.empty(), taken) << c.url;
    }
    CHttpCtrl::SetServerUrl("");
}

}  // namespace
