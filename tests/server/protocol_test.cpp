#include "server/protocol.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "server/reply_scan.h"

namespace {

using tamble::Command;
using tamble::GameRequest;
using tamble::ParseRequest;

std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ParseRequestTest, RefusesMalformedBodies) {
    struct Case {
        const char* name;
        std::string body;
        const char* error;
    };
    const std::string longValue(tamble::kMaxValueBytes + 1, 'v');
    std::string manyMembers = "{";
    for (int i = 0; i <= static_cast<int>(tamble::kMaxMembers); ++i)
        manyMembers += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":\"x\"";
    manyMembers += ",\"cmd\":\"cmd000\"}";
    const Case cases[] = {
        {"empty", "", "not JSON"},
        {"blank", " \n", "not JSON"},
        {"truncated", "{\"cmd\":\"cmd000\"", "not JSON"},
        {"trailing garbage", "{\"cmd\":\"cmd000\"} x", "not JSON"},
        {"two objects", "{\"cmd\":\"cmd000\"}{}", "not JSON"},
        {"single quotes", "{'cmd':'cmd000'}", "not JSON"},
        {"duplicate member", "{\"cmd\":\"cmd000\",\"cmd\":\"cmd001\"}", "not JSON"},
        {"nested deep", "{\"a\":" + Nested(4000) + "}", "not JSON"},
        {"lone surrogate", "{\"cmd\":\"cmd000\",\"a\":\"\\ud800\"}", "not JSON"},
        {"array root", "[\"cmd000\"]", "not a JSON object"},
        {"string root", "\"cmd000\"", "not JSON"},
        {"number member", "{\"cmd\":\"cmd002\",\"user_code\":12}", "not a string"},
        {"null member", "{\"cmd\":\"cmd000\",\"version\":null}", "not a string"},
        {"object member", "{\"cmd\":{\"x\":\"cmd000\"}}", "not a string"},
        {"too many members", manyMembers, "more than"},
        {"empty name", "{\"\":\"x\",\"cmd\":\"cmd000\"}", "member name"},
        {"long name", "{\"" + std::string(50, 'n') + "\":\"x\",\"cmd\":\"cmd000\"}", "member name"},
        {"long value", "{\"cmd\":\"cmd000\",\"version\":\"" + longValue + "\"}", "member value"},
        {"escaped NUL", "{\"cmd\":\"cmd000\",\"version\":\"1\\u0000\"}", "member value"},
        {"newline", "{\"cmd\":\"cmd000\",\"version\":\"1\\n\"}", "member value"},
        {"raw bad UTF-8", "{\"cmd\":\"cmd000\",\"version\":\"\xc3\x28\"}", "member value"},
        {"overlong UTF-8", "{\"cmd\":\"cmd000\",\"version\":\"\xc0\xaf\"}", "member value"},
        {"escaped low surrogate", "{\"cmd\":\"cmd000\",\"v\":\"\\udc00\"}", "member value"},
        {"unknown command", "{\"cmd\":\"cmd009\"}", "unknown command"},
        {"upper-case command", "{\"cmd\":\"CMD000\"}", "unknown command"},
        {"no command", "{\"version\":\"1.0.5\"}", "unknown command"},
        {"oversized", std::string(tamble::kMaxBodyBytes + 1, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        GameRequest request;
        std::string error;
        EXPECT_FALSE(ParseRequest(c.body, &request, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// The game builds its bodies with jsoncpp's fast writer: compact, escaped, ending in a newline.
TEST(ParseRequestTest, ReadsTheGamesBodies) {
    Json::Value body(Json::objectValue);
    body["cmd"] = "cmd001";
    body["game_code"] = "tamble";
    body["sns_key"] = "k;1";
    body["account"] = "\xed\x94\x8c\xeb\xa0\x88\xec\x9d\xb4\xec\x96\xb4";  // Korean, escaped
    Json::FastWriter writer;
    const std::string text = writer.write(body);
    ASSERT_EQ(text.back(), '\n');

    GameRequest request;
    std::string error;
    ASSERT_TRUE(ParseRequest(text, &request, &error)) << error;
    EXPECT_EQ(request.command, Command::kLogin);
    ASSERT_NE(request.Find("account"), nullptr);
    EXPECT_EQ(*request.Find("account"), body["account"].asString());
    EXPECT_EQ(request.Find("user_code"), nullptr);
}

TEST(ParseRequestTest, NamesEveryCommand) {
    const std::pair<const char*, Command> cases[] = {
        {R"({"cmd":"cmd000","package_name":"p","version":"1"})", Command::kUpdateCheck},
        {R"({"cmd":"cmd001"})", Command::kLogin},
        {R"({"cmd":"cmd002"})", Command::kCheckCoin},
        {R"({"cmd":"cmd003"})", Command::kAddPoints},
        {R"({"cmd":"cmd004","reg_id":"r"})", Command::kRegisterPush},
        {R"({"reg_id":""})", Command::kRegisterPush},  // the game's record has no "cmd"
    };
    for (const auto& [body, command] : cases) {
        GameRequest request;
        std::string error;
        ASSERT_TRUE(ParseRequest(body, &request, &error)) << body << ": " << error;
        EXPECT_EQ(request.command, command) << body;
    }
}

TEST(WriteReplyTest, EveryMemberReadsBackThroughTheGamesScan) {
    const std::string korean = "\xec\xa0\x90\xea\xb2\x80 \xec\xa4\x91";  // raw, not \u-escaped
    const std::map<std::string, std::string> members = {
        {"result", "1"},
        {"game_money", "250"},
        {"message", korean},
        {"market_url", "market://details?id=vorel.games.tamble"},
        {"user_data", "stage;12;"},
        {"manage_type", "0"},
    };
    const std::string reply = tamble::WriteReply(members);
    EXPECT_NE(reply.find("\"result\":\"1\""), std::string::npos) << reply;
    EXPECT_EQ(reply.find('\n'), std::string::npos);
    for (const auto& [name, value] : members) {
        bool found = false;
        EXPECT_EQ(server_test::ScanMember(reply, name, &found), value) << name;
        EXPECT_TRUE(found) << name;
    }
    EXPECT_EQ(server_test::ScanInt(reply, "game_money"), 250);
}

TEST(TextChecksTest, CleanUtf8AndWireSafety) {
    struct Case {
        std::string text;
        bool clean;
        bool wireSafe;
    };
    const Case cases[] = {
        {"", true, true},
        {"stage;12;", true, true},
        {"\xea\xb0\x80", true, true},      // U+AC00
        {"\xf0\x9f\x8e\xae", true, true},  // U+1F3AE
        {"say \"hi\"", true, false},
        {"back\\slash", true, false},
        {"tab\t", false, false},
        {"del\x7f", false, false},
        {"\xc2\x85", false, false},          // C1 control
        {"\xe0\x80\xaf", false, false},      // overlong
        {"\xed\xa0\x80", false, false},      // surrogate
        {"\xf4\x90\x80\x80", false, false},  // past U+10FFFF
        {"\xea\xb0", false, false},          // cut short
        {"\x80", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tamble::IsCleanUtf8(c.text), c.clean) << c.text;
        EXPECT_EQ(tamble::IsWireSafe(c.text), c.wireSafe) << c.text;
    }
}

TEST(TextChecksTest, ParseDecimal) {
    struct Case {
        const char* text;
        bool allowNegative;
        bool ok;
        int64_t value;
    };
    const Case cases[] = {
        {"0", false, true, 0},
        {"250", false, true, 250},
        {"-200", true, true, -200},
        {"-200", false, false, 0},
        {"+5", true, false, 0},
        {"", true, false, 0},
        {"-", true, false, 0},
        {"1.5", true, false, 0},
        {" 1", true, false, 0},
        {"1000", true, false, 0},  // past the limit of 999
        {"999", true, true, 999},
        {"-999", true, true, -999},
        {"0000000000000000001", true, false, 0},  // 19 digits
    };
    for (const Case& c : cases) {
        int64_t value = 0;
        EXPECT_EQ(tamble::ParseDecimal(c.text, c.allowNegative, 999, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
