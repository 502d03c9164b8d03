// The match relay on its own, on a clock of the test's: meeting, packets in order, leaving,
// silence, waits, bounds and every refusal.
#include "server/match_relay.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "server/sns_token.h"

namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef";
// The time in seconds against which tokens are checked. It stands still, apart from the
// millisecond clock ms that drives silence and waits, so moving ms does not expire a token.
constexpr int64_t kNow = 1800000000;
// Hex text, two digits to a byte: 32 digits are 16 bytes, the figure the byte budget test counts
// for each picture.
const std::string kPng = "89504e470d0a1a0a0000000d49484452";

// The outcome of the parse is not checked. If nothing was read, v stays null and its members read
// as empty text, so the caller's own expectation fails.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    r->parse(text.data(), text.data() + text.size(), &v, nullptr);
    return v;
}

std::string Body(const std::vector<std::pair<std::string, std::string>>& members) {
    Json::Value v(Json::objectValue);
    for (const auto& [k, val] : members) v[k] = val;
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, v);
}

class MatchRelayTest : public ::testing::Test {
protected:
    // Default limits; a test that needs tighter ones calls Make again before anyone joins, as that
    // throws away the old relay with its rooms and sessions.
    MatchRelayTest() { Make(tamble::MatchLimits()); }
    void Make(tamble::MatchLimits limits) {
        relay = std::make_unique<tamble::MatchRelay>(
            limits, kKey, [this] { return ms; }, [] { return kNow; });
    }
    // With mayWait false a poll is answered at once, even when there is nothing new.
    tamble::MatchReply Call(const std::string& op, const std::string& room, const std::string& body,
                            bool mayWait = false) {
        return relay->Handle(op, room, body, mayWait);
    }
    std::string JoinBody(const std::string& account, const std::string& nick,
                         const std::string& picture = kPng) {
        return Body({{"account", account},
                     {"token", tamble::MakeSnsToken(kKey, account, kNow + 60)},
                     {"nick", nick},
                     {"picture", picture}});
    }
    // The session of a joined player; empty (with a failure) when refused.
    std::string Join(const std::string& room, const std::string& account,
                     const std::string& nick = "N") {
        const tamble::MatchReply r = Call("join", room, JoinBody(account, nick));
        EXPECT_EQ(r.status, 200) << r.body;
        return Parse(r.body)["session"].asString();
    }
    // after is the number of packets already received, which lets the relay drop them; known is
    // the opponent number already described. The defaults of "0" ask for everything from the
    // start.
    Json::Value Poll(const std::string& room, const std::string& session,
                     const std::string& after = "0", const std::string& known = "0") {
        const tamble::MatchReply r =
            Call("poll", room, Body({{"session", session}, {"after", after}, {"known", known}}));
        EXPECT_EQ(r.status, 200) << r.body;
        return Parse(r.body);
    }
    int Send(const std::string& room, const std::string& session, const std::string& packet) {
        return Call("send", room, Body({{"session", session}, {"packet", packet}})).status;
    }

    int64_t ms = 1000;
    std::unique_ptr<tamble::MatchRelay> relay;
};

TEST_F(MatchRelayTest, TwoPlayersMeetAndPassPacketsInOrder) {
    const std::string a = Join("r1", "acct-a", "Mina");
    Json::Value alone = Poll("r1", a);
    // Number 0 means that the other seat is empty, so there is no nickname to send.
    EXPECT_EQ(alone["opponent"].asString(), "0");
    EXPECT_FALSE(alone.isMember("opp_nick"));

    const std::string b = Join("r1", "acct-b", "정우");
    Json::Value met = Poll("r1", a);
    EXPECT_EQ(met["opp_nick"].asString(), "정우");
    EXPECT_EQ(met["opp_picture"].asString(), kPng);
    const std::string known = met["opponent"].asString();
    // Passing the opponent's number back as known leaves out the nickname and picture, so they are
    // not repeated in every poll.
    EXPECT_FALSE(Poll("r1", a, "0", known).isMember("opp_nick")) << "told once";
    EXPECT_EQ(Poll("r1", b)["opp_nick"].asString(), "Mina");

    for (const char* p : {"0;3;4;", "1;", "2;1;1;50;0;"}) EXPECT_EQ(Send("r1", b, p), 200);
    Json::Value got = Poll("r1", a, "0", known);
    ASSERT_EQ(got["packets"].size(), 3u);
    EXPECT_EQ(got["packets"][0].asString(), "0;3;4;");
    EXPECT_EQ(got["packets"][2].asString(), "2;1;1;50;0;");
    // next is the value to send as after in the following poll. It counts all packets so far and
    // is not a position in this reply: one more packet after these three gives 4.
    EXPECT_EQ(got["next"].asString(), "3");
    // Unacknowledged packets come again; acknowledged ones are gone.
    EXPECT_EQ(Poll("r1", a, "1", known)["packets"].size(), 2u);
    EXPECT_EQ(Poll("r1", a, "3", known)["packets"].size(), 0u);
    EXPECT_EQ(Send("r1", b, "2;1;1;80;0;"), 200);
    Json::Value later = Poll("r1", a, "3", known);
    ASSERT_EQ(later["packets"].size(), 1u);
    EXPECT_EQ(later["next"].asString(), "4");
    EXPECT_TRUE(Poll("r1", b)["packets"].empty()) << "a player never hears its own packets";
}

TEST_F(MatchRelayTest, WithoutARoomNameThePlayerMeetsTheNextFreeOpponent) {
    const std::string a = Join("", "acct-a");
    // Joining again with the same account ends the earlier session and frees its seat, so there is
    // still one room and the player is not their own opponent.
    const std::string again = Join("", "acct-a");  // never matched with oneself
    EXPECT_EQ(relay->rooms(), 1u);
    const std::string b = Join("", "acct-b");
    EXPECT_EQ(relay->rooms(), 1u);
    // Players are numbered in order of joining across the relay: a was 1, the rejoin 2 and b 3. An
    // empty room name is accepted in later calls too, as the session tells where the player sits.
    EXPECT_EQ(Poll("", again)["opponent"].asString(), "3");
    EXPECT_EQ(Send("", b, "1;"), 200);
    EXPECT_EQ(Poll("", again)["packets"].size(), 1u);
    EXPECT_EQ(Call("poll", "", Body({{"session", a}})).status, 404) << "the rejoin ended it";
    Join("", "acct-c");
    EXPECT_EQ(relay->rooms(), 2u) << "a full room is passed by";
}

TEST_F(MatchRelayTest, LeavingAndSilenceTellTheOpponent) {
    const std::string a = Join("r", "acct-a");
    const std::string b = Join("r", "acct-b");
    // Sent before leaving, to show that b's departure does not discard what is still queued for a.
    EXPECT_EQ(Send("r", b, "2;1;1;5;3;"), 200);
    EXPECT_EQ(Call("leave", "r", Body({{"session", b}})).status, 200);
    Json::Value told = Poll("r", a);
    EXPECT_EQ(told["left"].asString(), "1");
    EXPECT_EQ(told["packets"].size(), 1u) << "what it sent before leaving still arrives";
    // The reply to a send carries left as well, so a player who is busy sending learns of it
    // without polling.
    EXPECT_EQ(
        Parse(Call("send", "r", Body({{"session", a}, {"packet", "1;"}})).body)["left"].asString(),
        "1");

    // A new opponent may take the seat; then one goes silent.
    const std::string c = Join("r", "acct-c");
    // A newcomer in the seat clears the flag.
    EXPECT_EQ(Poll("r", a)["left"].asString(), "0");
    ms += 3000;
    // Keeps a alive: at the sweep a has been quiet for 3 s and stays, while c has been quiet for 6
    // s since joining and is removed.
    Poll("r", a);
    ms += 3000;
    relay->Sweep();
    EXPECT_EQ(Poll("r", a)["left"].asString(), "1") << "c said nothing for 6 s";
    EXPECT_EQ(Call("poll", "r", Body({{"session", c}})).status, 404);
    ms += 6000;
    relay->Sweep();
    EXPECT_EQ(relay->rooms(), 0u);
    // Pictures and queued packets must be handed back with the room; a remainder here would slowly
    // eat up the byte budget.
    EXPECT_EQ(relay->bytes(), 0u);
}

TEST_F(MatchRelayTest, AWaitingPollWakesForNewsOrAtItsEndAndIsNeverSilent) {
    const std::string a = Join("r", "acct-a");
    const std::string b = Join("r", "acct-b");
    // b was the second to join, so known "2" means that the opponent is no news and only a packet,
    // a departure or the end of the wait can wake this poll.
    const std::string poll = Body({{"session", a}, {"after", "0"}, {"known", "2"}});
    // Waiting takes two steps: Handle says through wait that there is nothing to tell yet, then
    // Wait registers the callback. The callback carries no answer, so the poll has to be made
    // again once woken.
    EXPECT_TRUE(Call("poll", "r", poll, true).wait);
    int woken = 0;
    const uint64_t ticket = relay->Wait(poll, [&] { ++woken; });
    EXPECT_NE(ticket, 0u);
    EXPECT_EQ(Send("r", b, "1;"), 200);
    EXPECT_EQ(woken, 1);
    EXPECT_FALSE(Call("poll", "r", poll, true).wait) << "the packet is there";

    // Nothing new: woken when the wait is over, not before; a waiting player is not silent.
    const std::string quiet = Body({{"session", a}, {"after", "1"}, {"known", "2"}});
    relay->Wait(quiet, [&] { ++woken; });
    ms += 1000;
    relay->Sweep();
    EXPECT_EQ(woken, 1);
    ms += 1500;
    // b speaks up before the sweep, so that its silence cannot be the news; the wake at 2.5 s
    // comes from the end of the wait.
    Poll("r", b);
    relay->Sweep();
    EXPECT_EQ(woken, 2);

    const uint64_t cancelled = relay->Wait(quiet, [&] { ++woken; });
    relay->Cancel(cancelled);
    // This is packet 2, and the count stays at 2 because the cancelled callback is not run.
    EXPECT_EQ(Send("r", b, "1;"), 200);
    EXPECT_EQ(woken, 2);

    // Ticket 0 means that nothing was registered: the callback has already run inside Wait, so
    // there is nothing to cancel.
    EXPECT_EQ(relay->Wait(Body({{"session", "nobody"}}), [&] { ++woken; }), 0u);
    EXPECT_EQ(woken, 3) << "an unknown session is answered at once";
    const std::string later = Body({{"session", a}, {"after", "2"}, {"known", "2"}});
    relay->Wait(later, [&] { ++woken; });
    // Close runs the callbacks still waiting. After it none is left that could touch woken, a
    // local, once the test returns.
    relay->Close();
    EXPECT_EQ(woken, 4);
    EXPECT_FALSE(Call("poll", "r", later, true).wait) << "a closed relay lets no poll wait";
}

TEST_F(MatchRelayTest, RefusesWhatItCannotServe) {
    const std::string a = Join("r", "acct-a");
    const std::string b = Join("r", "acct-b");
    const std::string other = Join("s", "acct-c");
    // 16 bytes plus 8192 more, written as hex, to go over the picture limit with text that is
    // otherwise valid.
    std::string bigPicture = kPng + std::string(2 * 8192, '0');
    struct Case {
        const char* what;
        std::string op, room, body;
        int status;
    };
    // The statuses keep causes apart: 400 for malformed input, 403 for a session or token that is
    // real but does not fit, or a forged one, 404 for an unknown call or session, 409 for a full
    // room and 413 for size. The last row is blank text that is not JSON either, so 413 shows that
    // size is checked before parsing.
    const Case cases[] = {
        {"garbage", "poll", "r", "}{not json", 400},
        {"an array", "poll", "r", "[1,2]", 400},
        {"a number member", "poll", "r", R"({"session":1})", 400},
        {"unknown call", "dance", "r", "{}", 404},
        {"a bad room name", "join", "r/../x", JoinBody("acct-d", "D"), 400},
        {"a long room name", "join", std::string(33, 'r'), JoinBody("acct-d", "D"), 400},
        {"unknown session", "send", "r", Body({{"session", "feed"}, {"packet", "1;"}}), 404},
        {"another room's session", "send", "s", Body({{"session", a}, {"packet", "1;"}}), 403},
        {"an empty packet", "send", "r", Body({{"session", a}, {"packet", ""}}), 400},
        {"a packet of 2048 bytes", "send", "r",
         Body({{"session", a}, {"packet", std::string(2048, 'x')}}), 413},
        {"control bytes", "send", "r", Body({{"session", a}, {"packet", "1;\n"}}), 400},
        {"a bad count", "poll", "r", Body({{"session", a}, {"after", "-1"}}), 400},
        {"a full room", "join", "r", JoinBody("acct-d", "D"), 409},
        {"a forged token", "join", "t",
         Body({{"account", "acct-d"},
               {"token", tamble::MakeSnsToken("x" + kKey, "acct-d", kNow + 9)},
               {"nick", "D"}}),
         403},
        {"another account's token", "join", "t",
         Body({{"account", "acct-d"},
               {"token", tamble::MakeSnsToken(kKey, "acct-e", kNow + 9)},
               {"nick", "D"}}),
         403},
        {"no nickname", "join", "t", JoinBody("acct-d", ""), 400},
        {"a long nickname", "join", "t", JoinBody("acct-d", std::string(100, 'n')), 400},
        {"a picture that is not hex", "join", "t", JoinBody("acct-d", "D", "zz"), 400},
        {"a picture that is not a PNG", "join", "t", JoinBody("acct-d", "D", "47494638"), 400},
        {"a large picture", "join", "t", JoinBody("acct-d", "D", bigPicture), 413},
        {"a body over the limit", "poll", "r", std::string(tamble::kMaxMatchBodyBytes + 1, ' '),
         413},
    };
    for (const Case& c : cases) {
        const tamble::MatchReply r = Call(c.op, c.room, c.body);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_FALSE(Parse(r.body)["error"].asString().empty()) << c.what;
    }
    EXPECT_EQ(Send("r", a, std::string(2047, 'x')), 200) << "2047 bytes pass";
    // This is the first packet b receives, so none of the refused sends above was queued.
    EXPECT_EQ(Poll("r", b)["packets"][0].asString().size(), 2047u);
    EXPECT_EQ(Poll("s", other)["opponent"].asString(), "0") << "nothing leaked across rooms";
}

TEST_F(MatchRelayTest, RoomsQueuesAndBytesAreBounded) {
    tamble::MatchLimits limits;
    limits.maxRooms = 2;
    limits.maxQueuedPackets = 3;
    // Exactly 78 bytes: three 16-byte pictures and three 10-byte packets. There is no room to
    // spare, so the third packet would fail if nicknames or the refused join to r3 were charged
    // too.
    limits.maxBytes = 3 * 16 + 3 * 10;  // three pictures, three packets
    Make(limits);
    const std::string a = Join("r1", "acct-a");
    const std::string b = Join("r1", "acct-b");
    Join("r2", "acct-c");
    EXPECT_EQ(Call("join", "r3", JoinBody("acct-d", "D")).status, 503);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Send("r1", a, "2;1;1;1;0;"), 200);
    EXPECT_EQ(Send("r1", a, "1;"), 503) << "the opponent is not reading";
    // Acknowledging 3 empties b's queue and frees 30 bytes, leaving 48 in use. A packet of 31
    // would make 79 and is refused, while "1;" makes 50 and passes.
    Poll("r1", b, "3");
    EXPECT_EQ(Send("r1", a, std::string(31, 'x')), 503) << "over the byte budget";
    EXPECT_EQ(Send("r1", a, "1;"), 200);
}

}  // namespace
