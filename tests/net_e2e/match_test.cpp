// A real-time match end to end: tamble-server over TLS on loopback and two headless games, one
// English and one Korean, in the same room. Both reach the game screen on the same stage; the
// same volley at the same frame gives the same board and score, which each sees as the other's;
// the one that quits first is reported gone to the other. Bad relay input is refused over
// HTTPS and the relay keeps serving.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "backends/http/curl_transport.h"
#include "backends/temp_dir.h"
#include "net_e2e/game_server.h"
#include "server/e2e/server_process.h"
#include "server/e2e/test_pki.h"
#include "server/match_relay.h"

namespace {

using server_test::ServerProcess;

const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";

// A file that cannot be opened reads as "", so a missing log or dump ends in a failed expectation
// and not in an exception.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The parser's verdict is not passed on. Empty text gives a null value whose members read as null
// or "", so callers have to check the members they need.
Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    return value;
}

// The server's origin, "https://127.0.0.1:PORT", from the endpoint it prints.
std::string Origin(const std::string& endpoint) {
    return endpoint.substr(0, endpoint.find('/', strlen("https://")));
}

class MatchE2eTest : public ::testing::Test {
protected:
    // The certificate files have to exist before the server starts, as it is given their paths.
    // StartServer returns "" on failure, which the last assertion catches; a fatal failure here
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(server_test::WriteServerPki(dir.file("server")));
        endpoint = server_test::StartServer(&server, dir, 0);
        ASSERT_EQ(endpoint.rfind("https://127.0.0.1:", 0), 0u) << endpoint;
    }
    // One game's command: its account, nickname, language, frames and touch script.
    std::string Game(const std::string& name, const std::string& nick, const std::string& lang,
                     int frames, const std::string& script) {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the command can run.
        std::ofstream(dir.file(name + ".txt")) << script;
        // Every file is named after the game, so two games running at once share only the key, the
        // CA and the room. The shell parses this line: nick must hold no single quote, and the
        // folder's path no spaces.
        return "TAMBLE_PLAYER_ID=acct-" + name + " TAMBLE_PLAYER_NICK='" + nick +
               "' TAMBLE_SNS_KEY_FILE=" + dir.file("sns.key") +
               " TAMBLE_CA_FILE=" + dir.file("server-ca.crt") + " " + kGame +
               " --headless --lang " + lang + " --server " + endpoint + " --match " +
               Origin(endpoint) + " --room e2e-room --data " + dir.file(name) + " --frames " +
               std::to_string(frames) + " --input " + dir.file(name + ".txt") + " --dump-state " +
               dir.file(name + ".json") + " >" + dir.file(name + ".log") + " 2>&1";
    }

    // Declared before server and so destroyed after it: the folder outlives the process object
    // that uses it.
    backends_test::TempDir dir;
    ServerProcess server;
    std::string endpoint;
};

TEST_F(MatchE2eTest, TwoGamesRaceOnOneStageSeeEachOtherAndLearnWhoLeft) {
    // The same straight volley at the same frame, well after both games have started.
    const std::string volley = "520 down 320 700\n521 up 320 500\n";
    int first = -1, second = -1;
    // system() blocks until its game exits, so each game needs a thread of its own for the two to
    // meet in the room. The results are read only after both joins.
    std::thread a([&] { first = system(Game("a", "Mina", "en", 800, volley).c_str()); });
    std::thread b([&] { second = system(Game("b", "정우", "ko", 950, volley).c_str()); });
    a.join();
    b.join();
    ASSERT_EQ(first, 0) << ReadAll(dir.file("a.log"));
    ASSERT_EQ(second, 0) << ReadAll(dir.file("b.log"));

    const Json::Value one = ParseJson(ReadAll(dir.file("a.json")));
    const Json::Value two = ParseJson(ReadAll(dir.file("b.json")));
    ASSERT_EQ(one["process"].asString(), "game") << ReadAll(dir.file("a.log"));
    ASSERT_EQ(two["process"].asString(), "game") << ReadAll(dir.file("b.log"));
    EXPECT_EQ(one["game"]["stage"], two["game"]["stage"]);
    EXPECT_EQ(one["game"]["board"], two["game"]["board"]);
    // Without a score above 0, the equal boards and scores could just mean that neither volley did
    // anything.
    EXPECT_GT(one["game"]["score"].asInt(), 0);
    EXPECT_EQ(one["game"]["score"], two["game"]["score"]);

    EXPECT_EQ(one["match"]["opponent"].asString(), "정우");
    EXPECT_EQ(two["match"]["opponent"].asString(), "Mina");
    // Compared crosswise: each game's own score must have reached the other through the relay.
    EXPECT_EQ(one["match"]["opponentScore"], two["game"]["score"]);
    EXPECT_EQ(two["match"]["opponentScore"], one["game"]["score"]);
    // The first game stops at frame 800 while the second runs on to 950, so only the second is
    // still there to learn that its opponent left.
    EXPECT_FALSE(one["match"]["opponentLeft"].asBool());
    EXPECT_TRUE(two["match"]["opponentLeft"].asBool()) << "the first game quit 150 frames earlier";

    // Each kept the two pictures in its writable folder.
    for (const char* who : {"a", "b"})
        for (const char* pic : {"/pic_my.png", "/pic_opp.png"})
            EXPECT_EQ(ReadAll(dir.file(who) + pic).substr(1, 3), "PNG") << who << pic;
}

TEST_F(MatchE2eTest, BadRelayInputIsRefusedAndTheRelayKeepsServing) {
    pf::CurlTransport transport;
    transport.setCaFile(dir.file("server-ca.crt"));
    const std::string base = Origin(endpoint) + tamble::kMatchPath;
    const auto post = [&](const std::string& call, const std::string& body) {
        pf::HttpRequest request;
        request.url = base + call;
        request.body = body;
        request.headers = {"Content-Type: application/json"};
        request.timeoutSeconds = 10;
        return transport.perform(request);
    };
    // Signs its own token with the key file that StartServer made, using a time 60 seconds ahead,
    // and returns the whole reply. A refused join has no session, so the caller's ["session"]
    // reads as "".
    const auto join = [&](const std::string& room, const std::string& account) {
        std::string key, error;
        tamble::ReadSnsKeyFile(dir.file("sns.key"), &key, &error);
        Json::Value body;
        body["account"] = account;
        body["token"] = tamble::MakeSnsToken(key, account, time(nullptr) + 60);
        body["nick"] = account;
        Json::StreamWriterBuilder w;
        return ParseJson(post("join?room=" + room, Json::writeString(w, body)).data);
    };
    const std::string mine = join("room-1", "acct-x")["session"].asString();
    ASSERT_FALSE(mine.empty());
    const std::string theirs = join("room-2", "acct-y")["session"].asString();

    struct Case {
        const char* what;
        std::string call, body;
        long status;
    };
    // Text that is no JSON gets 400, a live session used outside its own room 403, an unknown
    // session or call 404, and too much data 413. The picture alone is kMaxMatchBodyBytes long, so
    // the JSON around it takes the body over the limit; its token "t" is no real one, yet the size
    // decides the answer.
    const Case cases[] = {
        {"garbage", "poll?room=room-1", "\x01\xff{{", 400},
        {"an unknown room's session", "send?room=room-9",
         R"({"session":")" + mine + R"(","packet":"1;"})", 403},
        {"a packet for another room", "send?room=room-2",
         R"({"session":")" + mine + R"(","packet":"1;"})", 403},
        {"an unknown session", "poll?room=room-1", R"({"session":"0000"})", 404},
        {"an oversized packet", "send?room=room-1",
         R"({"session":")" + mine + R"(","packet":")" + std::string(2048, 'x') + R"("})", 413},
        {"an oversized picture", "join?room=room-3",
         R"({"account":"acct-z","token":"t","nick":"z","picture":")" +
             std::string(tamble::kMaxMatchBodyBytes, '0') + R"("})",
         413},
        {"an unknown call", "steal?room=room-1", "{}", 404},
    };
    for (const Case& c : cases) {
        const pf::HttpResponse r = post(c.call, c.body);
        // succeed only says that a reply came back, whatever its status, so a relay that dropped
        // the connection stops the test here. Each refusal must also name an error in its JSON.
        ASSERT_TRUE(r.succeed) << c.what << ": " << r.error;
        EXPECT_EQ(r.responseCode, c.status) << c.what << ": " << r.data;
        EXPECT_FALSE(ParseJson(r.data)["error"].asString().empty()) << c.what << ": " << r.data;
    }
    // The other room heard nothing, and the relay still answers both.
    const pf::HttpResponse quiet =
        post("poll?room=room-2", R"({"session":")" + theirs + R"(","known":"0"})");
    EXPECT_EQ(quiet.responseCode, 200);
    // The packet sent to room-2 with room-1's session would turn up here if the relay had passed
    // it on despite the 403.
    EXPECT_TRUE(ParseJson(quiet.data)["packets"].empty()) << quiet.data;
    EXPECT_EQ(
        post("send?room=room-1", R"({"session":")" + mine + R"(","packet":"1;"})").responseCode,
        200);
}

}  // namespace
