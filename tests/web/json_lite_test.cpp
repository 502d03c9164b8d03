// The browser build's stand-in for jsoncpp, held to what the server client relies on.
#include <gtest/gtest.h>

#include <string>

#include "json/json.h"

namespace {

// In jsoncpp's interface the third argument asks for comments to be collected; it is off here.
bool Parse(const std::string& text, Json::Value* root) {
    return Json::Reader().parse(text, *root, false);
}

std::string Write(const Json::Value& value) {
    return Json::FastWriter().write(value);
}

TEST(JsonLiteTest, ReadsWhatTheServerSends) {
    Json::Value root;
    ASSERT_TRUE(Parse(
        R"( {"result":"1","user_code":17,"big":18446744073709551615,"neg":-3,"rate":0.5,)"
        R"("ok":true,"none":null,"list":[1,"a",{"k":[]}],"text":"a\"b\\c\n\u00e9\ud83d\ude00"} )",
        &root));
    ASSERT_TRUE(root.isObject());
    const struct {
        const char* name;
        Json::ValueType type;
        const char* text;
    } cases[] = {
        {"result", Json::stringValue, "1"},
        {"user_code", Json::intValue, "17"},
        {"big", Json::uintValue, "18446744073709551615"},
        {"neg", Json::intValue, "-3"},
        {"rate", Json::realValue, "0.5"},
        {"ok", Json::booleanValue, "true"},
        {"none", Json::nullValue, ""},
        {"list", Json::arrayValue, ""},
        {"text", Json::stringValue, "a\"b\\c\n\xc3\xa9\xf0\x9f\x98\x80"},
    };
    // asString is checked on non-string types too: numbers and booleans give their text, while
    // null and arrays give an empty string.
    for (const auto& c : cases) {
        EXPECT_TRUE(root.isMember(c.name)) << c.name;
        EXPECT_EQ(root[c.name].type(), c.type) << c.name;
        EXPECT_EQ(root[c.name].asString(), c.text) << c.name;
    }
    EXPECT_EQ(root["list"].size(), 3u);
    EXPECT_FALSE(root.isMember("missing"));
    // The const reference selects the operator[] overload that, in jsoncpp, returns null for a
    // missing name instead of inserting it.
    const Json::Value& constRoot = root;
    EXPECT_TRUE(constRoot["missing"].isNull());
    EXPECT_EQ(root.getMemberNames().front(), "big");  // sorted by name, as jsoncpp keeps them
}

TEST(JsonLiteTest, RefusesWhatIsNotJson) {
    // Covers broken structure, malformed numbers, cut-off literals, bad strings (unclosed, unknown
    // escape, lone surrogates, raw newline) and extra text after a complete value.
    const char* cases[] = {
        "",        "{",       "{\"a\":}",    "{\"a\" 1}",   "[1,]",     "{\"a\":1,}",
        "01",      "1.",      ".5",          "-",           "1e",       "tru",
        "\"open",  "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"", "\"a\nb\"", "{} {}",
        "{'a':1}", "[1] x",   "nul",
    };
    for (const char* text : cases) {
        Json::Value root(Json::objectValue);
        root["kept"] = "yes";
        EXPECT_FALSE(Parse(text, &root)) << text;
        EXPECT_EQ(root["kept"].asString(), "yes") << text;  // a failed parse leaves the value alone
    }
}

TEST(JsonLiteTest, DeepNestingIsAnErrorNotACrash) {
    Json::Value root;
    EXPECT_FALSE(Parse(std::string(100000, '['), &root));
    // This text is balanced and valid JSON, so its refusal must come from a depth limit. That
    // limit has to lie below 2000 yet still admit the 500 levels that follow.
    EXPECT_FALSE(Parse(std::string(2000, '[') + std::string(2000, ']'), &root));
    EXPECT_TRUE(Parse(std::string(500, '[') + std::string(500, ']'), &root));
}

TEST(JsonLiteTest, WritesOneSortedLineThatReadsBack) {
    Json::Value root(Json::objectValue);
    root["cmd"] = "cmd003";
    root["amount"] = "10";
    root["note"] = "tab\there \"quoted\" \x01 한글";
    root["list"].append(Json::Value(1));
    root["list"].append(Json::Value(true));
    root["list"].append(Json::Value());
    const std::string text = Write(root);
    EXPECT_EQ(text,
              "{\"amount\":\"10\",\"cmd\":\"cmd003\",\"list\":[1,true,null],"
              "\"note\":\"tab\\there \\\"quoted\\\" \\u0001 한글\"}\n");
    Json::Value back;
    ASSERT_TRUE(Parse(text, &back));
    EXPECT_EQ(Write(back), text);
}

TEST(JsonLiteTest, CopiesAreDeepAndMembersCanBeBlanked) {
    Json::Value root;
    ASSERT_TRUE(Parse(R"({"login_key":"secret","inner":[{"sns_key":"s"}]})", &root));
    Json::Value copy = root;
    // Blanks a key nested inside an array inside the copy, so a copy that shared its inner values
    // would show up in the check on root.
    for (Json::Value& item : copy["inner"]) item["sns_key"] = "";
    copy["login_key"] = "";
    EXPECT_EQ(root["login_key"].asString(), "secret");
    EXPECT_EQ(Write(copy), "{\"inner\":[{\"sns_key\":\"\"}],\"login_key\":\"\"}\n");
    EXPECT_EQ(Write(root), "{\"inner\":[{\"sns_key\":\"s\"}],\"login_key\":\"secret\"}\n");
}

}  // namespace
