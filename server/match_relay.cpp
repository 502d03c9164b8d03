/*
 * Passes text packets between the two players of a room, all held in memory. Handle checks the
 * body, takes the mutex and runs one call; a poll without news is answered with the wait flag, and
 * the caller then passes the same body to Wait, which keeps a callback until there is news or the
 * time is up. A session leads to a room id and a seat, so sessions, rooms, seats and the byte
 * count must change together under the mutex. Sweep has to be called regularly, as it alone ends
 * overdue waits and removes silent players.
 */
#include "server/match_relay.h"

#include <json/json.h>

#include <deque>
#include <exception>

#include "server/login_key.h"
#include "server/protocol.h"
#include "server/sns_token.h"

namespace tamble {

namespace {

constexpr size_t kMaxRoomNameBytes = 32;
// Join tests only these leading bytes; the rest of a picture is passed on unread.
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

using Members = std::map<std::string, std::string>;

// The reason goes into the body and the log summary alike, so it must not hold a token or session.
// The last field is false because a refusal never waits.
MatchReply Refuse(int status, int code, const std::string& why) {
    Json::Value out;
    out["result"] = std::to_string(code);
    out["error"] = why;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return {status, Json::writeString(writer, out), "refused: " + why, false};
}

MatchReply Bad(const std::string& why) {
    return Refuse(400, 1779, why);
}

std::string Write(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// A flat object of string members, or false.
bool ParseMembers(std::string_view body, Members* out) {
    // Handle has tested the size already, but Wait comes here directly.
    if (body.size() > kMaxMatchBodyBytes) return false;
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        // Strict mode refuses comments, repeated names and text after the object.
        Json::CharReaderBuilder::strictMode(&b.settings_);
        b.settings_["stackLimit"] = 4;
        return b;
    }();
    Json::Value root;
    // JsonCpp throws when nesting passes stackLimit instead of returning false, and deep input
    // must be refused like any other bad body.
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::String ignored;
        if (!reader->parse(body.data(), body.data() + body.size(), &root, &ignored)) return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!root.isObject() || root.size() > 8) return false;
    for (const std::string& name : root.getMemberNames()) {
        // Members before the bad one are already in the output, so callers must drop it on false.
        if (!root[name].isString()) return false;
        (*out)[name] = root[name].asString();
    }
    return true;
}

// A missing member reads as an empty one. The reference points into the map or to the static text,
// so it must not outlive the map.
const std::string& Member(const Members& in, const char* name) {
    static const std::string kEmpty;
    const auto it = in.find(name);
    return it == in.end() ? kEmpty : it->second;
}

}  // namespace

// An empty name passes: to Join it means any waiting opponent.
bool IsMatchRoomName(std::string_view name) {
    if (name.size() > kMaxRoomNameBytes) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

namespace {

// Empty input gives empty bytes, which is how a player joins without a picture. An odd length is
// refused, and after a bad digit the output is left partly filled. Example: "4f" becomes 4 * 16 +
// 15 = 79.
bool FromHex(const std::string& hex, std::string* bytes) {
    if (hex.size() % 2) return false;
    bytes->clear();
    bytes->reserve(hex.size() / 2);
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes->push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

std::string ToHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The loop variable must be unsigned: a negative char shifted right would index before the
    // table.
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// An absent count is 0, so a first poll may leave out both "after" and "known". Joiners and
// packets are numbered from 1, so 0 means none seen yet.
bool ParseCount(const std::string& text, int64_t* value) {
    if (text.empty()) {
        *value = 0;
        return true;
    }
    return ParseDecimal(text, false, INT64_C(999999999999), value);
}

}  // namespace

// One player's place. The picture and the queued packets are counted in the relay's byte total, so
// a taken seat is cleared through RemoveSeat, not just overwritten.
struct MatchRelay::Seat {
    bool taken = false;
    std::string account, nick, picture, session;
    int64_t number = 0;  // which joiner of the room this is, from 1
    int64_t lastSeenMs = 0;
    // Matches the entries in waiters_ for this session; Sweep does not count a player with a
    // waiting poll as silent.
    int waiting = 0;                                    // polls waiting now
    std::deque<std::pair<int64_t, std::string>> inbox;  // packets from the opponent, numbered
    int64_t nextPacket = 1;
    // Set when the opponent's seat is cleared, and reset when someone takes that seat again.
    bool opponentGone = false;
};

struct MatchRelay::Room {
    std::string id, name;
    Seat seats[2];
    // Never goes down, so a player who returns gets a new number and the opponent notices the
    // change. If joiner 1 restarts after joiner 2 came, it becomes number 3.
    int64_t joins = 0;
    bool Empty() const { return !seats[0].taken && !seats[1].taken; }
};

MatchRelay::MatchRelay(MatchLimits limits, std::string snsKey, std::function<int64_t()> nowMs,
                       std::function<int64_t()> nowSeconds)
    : limits_(limits),
      snsKey_(std::move(snsKey)),
      nowMs_(std::move(nowMs)),
      nowSeconds_(std::move(nowSeconds)) {}

// Defined here because rooms_ owns its rooms through unique_ptr, and Room is a complete type only
// in this file.
MatchRelay::~MatchRelay() = default;

size_t MatchRelay::rooms() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rooms_.size();
}

// Counts pictures and queued packets; names, sessions and the containers themselves are not
// included.
size_t MatchRelay::bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

MatchReply MatchRelay::Handle(std::string_view op, std::string_view room, std::string_view body,
                              bool mayWait) {
    if (body.size() > kMaxMatchBodyBytes)
        return Refuse(413, 1779,
                      "body larger than " + std::to_string(kMaxMatchBodyBytes) + " bytes");
    if (!IsMatchRoomName(room))
        return Bad("a room name is up to 32 letters, digits, '-', '_', '.'");
    Members in;
    if (!ParseMembers(body, &in)) return Bad("the body is not a flat JSON object of strings");
    std::vector<std::function<void()>> wakes;
    MatchReply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (op == "join") {
            reply = Join(room, in, &wakes);
        } else if (op == "send" || op == "poll" || op == "leave") {
            const auto it = sessions_.find(Member(in, "session"));
            if (it == sessions_.end()) return Refuse(404, 4, "unknown or ended session");
            // at() finds the room because a room is erased only when both seats are free, and
            // freeing a seat erases its session.
            Room& r = *rooms_.at(it->second.first);
            const int seat = it->second.second;
            // A room opened without a name has an empty one, so its players must keep sending an
            // empty room name.
            if (r.name != room) return Refuse(403, 2, "the session belongs to another room");
            // Any call with a valid session counts as a sign of life, even if its content is
            // refused below.
            r.seats[seat].lastSeenMs = nowMs_();
            const std::string session = it->first;
            if (op == "send") {
                reply = Send(r, seat, in);
                if (reply.status == 200) WakeSession(r.seats[1 - seat].session, &wakes);
            } else if (op == "poll") {
                reply = Poll(r, seat, in, mayWait, session);
            } else {
                // Both session texts are copied before Leave, which erases the session entry and,
                // with the last player, the room as well.
                const std::string other = r.seats[1 - seat].session;
                reply = Leave(r, seat);
                WakeSession(other, &wakes);
                WakeSession(session, &wakes);  // its own poll ends at once
            }
        } else {
            return Refuse(404, 1779, "unknown match call");
        }
    }
    // Run after the mutex is released: it is not recursive, so a callback that called the relay
    // again would otherwise deadlock.
    for (auto& wake : wakes) wake();
    return reply;
}

// All checks on the request itself come before any room is looked up, so a join they refuse leaves
// no trace.
MatchReply MatchRelay::Join(std::string_view roomName, const Members& in,
                            std::vector<std::function<void()>>* wakes) {
    const std::string& account = Member(in, "account");
    const std::string& nick = Member(in, "nick");
    if (account.empty() || account.size() > kMaxValueBytes || !IsCleanUtf8(account))
        return Bad("no account");
    // Without a service key no token can prove an account, so each join is refused.
    if (snsKey_.empty() || CheckSnsToken(snsKey_, Member(in, "token"), account, nowSeconds_()) !=
                               SnsTokenCheck::kValid)
        return Refuse(403, 2, "the game-service token does not prove the account");
    if (nick.empty() || nick.size() > limits_.maxNickBytes || !IsCleanUtf8(nick))
        return Bad("a nickname is 1 to " + std::to_string(limits_.maxNickBytes) + " bytes of text");
    std::string picture;
    if (!FromHex(Member(in, "picture"), &picture)) return Bad("the picture is not hex");
    if (picture.size() > limits_.maxPictureBytes)
        return Refuse(413, 1779,
                      "a picture is at most " + std::to_string(limits_.maxPictureBytes) + " bytes");
    if (!picture.empty() &&
        (picture.size() < sizeof kPngSignature ||
         picture.compare(0, sizeof kPngSignature, reinterpret_cast<const char*>(kPngSignature),
                         sizeof kPngSignature) != 0))
        return Bad("the picture is not a PNG");

    // A named room is found by its name; without one the player takes the free seat of the
    // newest room that waits for an opponent, or opens one.
    Room* room = nullptr;
    if (!roomName.empty()) {
        const auto it = rooms_.find("n:" + std::string(roomName));
        if (it != rooms_.end()) room = it->second.get();
    } else {
        for (auto it = rooms_.rbegin(); it != rooms_.rend() && !room; ++it) {
            Room& r = *it->second;
            // The player's own waiting seat too: it rejoins rather than meets itself.
            if (r.name.empty() && r.seats[0].taken != r.seats[1].taken) room = &r;
        }
    }
    // The first pass looks for the player's own seat and the second for a free one; in the other
    // order a restarted player could end up sitting opposite itself.
    int seat = -1;
    if (room) {
        for (int s = 0; s < 2 && seat < 0; ++s)
            if (room->seats[s].taken && room->seats[s].account == account) {
                // The same player again (a restart): the old session ends.
                RemoveSeat(*room, s, "rejoined");
                seat = s;
            }
        for (int s = 0; s < 2 && seat < 0; ++s)
            if (!room->seats[s].taken) seat = s;
        // Only a named room can be full here, since the search above picks rooms with one free
        // seat.
        if (seat < 0) return Refuse(409, 1779, "the room is full");
    } else {
        if (rooms_.size() >= limits_.maxRooms) return Refuse(503, 1778, "too many rooms");
        auto fresh = std::make_unique<Room>();
        fresh->name = std::string(roomName);
        // The prefixes keep numbered and named rooms apart: a room named "7" is "n:7" and cannot
        // meet "a:7".
        fresh->id = roomName.empty() ? "a:" + std::to_string(nextRoom_++) : "n:" + fresh->name;
        // Taken before the move below, after which the map owns the room and fresh is null.
        room = fresh.get();
        rooms_[fresh->id] = std::move(fresh);
        seat = 0;
    }
    if (bytes_ + picture.size() > limits_.maxBytes) {
        // A room just opened for this player would otherwise stay without anyone in it and count
        // towards maxRooms until the next Sweep.
        if (room->Empty()) rooms_.erase(room->id);
        return Refuse(503, 1778, "the relay is full");
    }
    const std::string session = NewLoginKey();
    if (session.empty()) return Refuse(500, 1778, "no random session");
    Seat& s = room->seats[seat];
    // Starts with an empty inbox and packet numbers from 1, so nothing meant for an earlier player
    // of this seat is delivered.
    s = Seat();
    s.taken = true;
    s.account = account;
    s.nick = nick;
    s.picture = std::move(picture);
    s.session = session;
    s.number = ++room->joins;
    s.lastSeenMs = nowMs_();
    bytes_ += s.picture.size();
    room->seats[1 - seat].opponentGone = false;
    sessions_[session] = {room->id, seat};
    // The opponent's poll now has news, the new joiner number. If the other seat is free its
    // session is empty and this does nothing.
    WakeSession(room->seats[1 - seat].session, wakes);

    Json::Value out;
    out["result"] = "1";
    out["session"] = session;
    out["seat"] = std::to_string(seat);
    MatchReply reply{200, Write(out), "join seat " + std::to_string(seat), false};
    return reply;
}

// Without an opponent the packet is dropped, and the call still succeeds with "left" set to "1".
MatchReply MatchRelay::Send(Room& room, int seat, const Members& in) {
    const std::string& packet = Member(in, "packet");
    if (packet.empty()) return Bad("an empty packet");
    if (packet.size() > limits_.maxPacketBytes)
        return Refuse(413, 1779,
                      "a packet is at most " + std::to_string(limits_.maxPacketBytes) + " bytes");
    if (!IsCleanUtf8(packet)) return Bad("a packet is text without control bytes");
    Seat& other = room.seats[1 - seat];
    Json::Value out;
    out["result"] = "1";
    out["left"] = other.taken ? "0" : "1";
    if (other.taken) {
        // Only the opponent's polls empty the inbox, so one who stops polling is cut off here.
        if (other.inbox.size() >= limits_.maxQueuedPackets)
            return Refuse(503, 1778, "the opponent is not reading");
        if (bytes_ + packet.size() > limits_.maxBytes)
            return Refuse(503, 1778, "the relay is full");
        other.inbox.emplace_back(other.nextPacket++, packet);
        bytes_ += packet.size();
    }
    return {200, Write(out), "send " + std::to_string(packet.size()) + " bytes", false};
}

// "known" is the joiner number the player last saw and "after" the last packet it has read. Packet
// numbers rise along the inbox, so the newest one decides: with after 5 and a last packet 7 there
// is news. A departed opponent stays news until someone takes the seat.
bool MatchRelay::HasNews(const Room& room, int seat, int64_t after, int64_t known) const {
    const Seat& me = room.seats[seat];
    const Seat& other = room.seats[1 - seat];
    if (me.opponentGone) return true;
    if (other.taken && other.number != known) return true;
    return !me.inbox.empty() && me.inbox.back().first > after;
}

// Packets stay queued until a later poll names them in "after", so a lost reply can be fetched
// again. With 3, 4 and 5 queued, after 3 drops 3 and returns 4 and 5 with "next" 5; the same poll
// repeated returns those two again.
MatchReply MatchRelay::Poll(Room& room, int seat, const Members& in, bool mayWait,
                            const std::string&) {
    int64_t after = 0, known = 0;
    if (!ParseCount(Member(in, "after"), &after) || !ParseCount(Member(in, "known"), &known))
        return Bad("after and known are counts");
    Seat& me = room.seats[seat];
    // What the player has read is dropped.
    while (!me.inbox.empty() && me.inbox.front().first <= after) {
        bytes_ -= me.inbox.front().second.size();
        me.inbox.pop_front();
    }
    // The true in the last field tells the caller to go on to Wait. When waiting is not allowed or
    // the relay is closed, the player gets a reply without packets instead.
    if (mayWait && !closed_ && !HasNews(room, seat, after, known))
        return {200, "", "poll waits", true};
    const Seat& other = room.seats[1 - seat];
    Json::Value out;
    out["result"] = "1";
    out["left"] = me.opponentGone ? "1" : "0";
    out["opponent"] = std::to_string(other.taken ? other.number : 0);
    // Sent only when the joiner number differs from "known", so a picture is not repeated in each
    // poll.
    if (other.taken && other.number != known) {
        out["opp_nick"] = other.nick;
        out["opp_picture"] = ToHex(other.picture);
    }
    Json::Value packets(Json::arrayValue);
    // With no packets "next" equals "after", so the player can always send "next" back.
    int64_t last = after;
    for (const auto& [number, text] : me.inbox) {
        if (number <= after) continue;
        packets.append(text);
        last = number;
    }
    out["packets"] = packets;
    out["next"] = std::to_string(last);
    return {200, Write(out), "poll " + std::to_string(packets.size()) + " packets", false};
}

MatchReply MatchRelay::Leave(Room& room, int seat) {
    RemoveSeat(room, seat, "left");
    if (room.Empty()) rooms_.erase(room.id);  // `room` is gone from here on
    Json::Value out;
    out["result"] = "1";
    return {200, Write(out), "leave", false};
}

// Bytes and session must be released before the seat is reset, as the reset clears the values they
// are found by. Erasing an empty room and waking waiters is left to the caller.
void MatchRelay::RemoveSeat(Room& room, int seat, const char*) {
    Seat& s = room.seats[seat];
    if (!s.taken) return;
    for (const auto& packet : s.inbox) bytes_ -= packet.second.size();
    bytes_ -= s.picture.size();
    sessions_.erase(s.session);
    s = Seat();
    Seat& other = room.seats[1 - seat];
    if (other.taken) {
        // The opponent's unread packets from the one who left still arrive.
        other.opponentGone = true;
    }
}

// Ends all waits of one session. The caller holds the mutex and runs the collected callbacks once
// it is released.
void MatchRelay::WakeSession(const std::string& session,
                             std::vector<std::function<void()>>* wakes) {
    if (session.empty()) return;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        if (it->second.session != session) {
            ++it;
            continue;
        }
        // A waiter can outlast its session, since RemoveSeat erases the session first. The seat
        // may then be someone else's, so its count is left alone.
        const auto found = sessions_.find(session);
        if (found != sessions_.end()) {
            Seat& seat = rooms_.at(found->second.first)->seats[found->second.second];
            --seat.waiting;
            // The time spent waiting must not count as silence, or Sweep could remove a player
            // whose long poll has just ended.
            seat.lastSeenMs = nowMs_();
        }
        wakes->push_back(std::move(it->second.wake));
        it = waiters_.erase(it);
    }
}

// Returns 0 when no wait was registered; the callback has then already run, on this thread, before
// the caller sees the result.
uint64_t MatchRelay::Wait(std::string_view body, std::function<void()> wake) {
    Members in;
    int64_t after = 0, known = 0;
    // Stays true for a bad body, a bad count or an ended session, so the callback runs at once and
    // the caller is not left hanging.
    bool news = true;
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it =
            ParseMembers(body, &in) ? sessions_.find(Member(in, "session")) : sessions_.end();
        if (it != sessions_.end() && ParseCount(Member(in, "after"), &after) &&
            ParseCount(Member(in, "known"), &known)) {
            Room& room = *rooms_.at(it->second.first);
            Seat& seat = room.seats[it->second.second];
            // Something may have come between the poll and this call.
            news = closed_ || HasNews(room, it->second.second, after, known);
            if (!news) {
                ticket = nextTicket_++;
                waiters_[ticket] = {it->first, nowMs_() + limits_.pollMs, std::move(wake)};
                ++seat.waiting;
            }
        }
    }
    if (news) wake();
    return ticket;
}

// Drops the wait without calling it. A ticket already woken is ignored, and a callback that
// another thread has collected may still run after this returns.
void MatchRelay::Cancel(uint64_t ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = waiters_.find(ticket);
    if (it == waiters_.end()) return;
    const auto found = sessions_.find(it->second.session);
    if (found != sessions_.end())
        --rooms_.at(found->second.first)->seats[found->second.second].waiting;
    waiters_.erase(it);
}

void MatchRelay::Sweep() {
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int64_t now = nowMs_();
        // Collected first because WakeSession erases from waiters_, which would break a loop over
        // it. A session listed twice is harmless: the second call finds nothing.
        std::vector<std::string> due;
        for (const auto& [ticket, waiter] : waiters_)
            if (waiter.dueMs <= now) due.push_back(waiter.session);
        // Comes before the search for silent players, because waking refreshes lastSeenMs and
        // clears the waiting count.
        for (const std::string& session : due) WakeSession(session, &wakes);
        for (auto it = rooms_.begin(); it != rooms_.end();) {
            Room& room = *it->second;
            for (int s = 0; s < 2; ++s) {
                const Seat& seat = room.seats[s];
                if (!seat.taken || seat.waiting > 0 || now - seat.lastSeenMs < limits_.silenceMs)
                    continue;
                RemoveSeat(room, s, "silent");
                // Waking also refreshes the opponent's last sign of life, so if it was waiting the
                // next turn of this loop does not remove it as well.
                WakeSession(room.seats[1 - s].session, &wakes);
            }
            it = room.Empty() ? rooms_.erase(it) : std::next(it);
        }
    }
    for (auto& wake : wakes) wake();
}

// Lets waiting polls finish for a shutdown; seats and rooms stay. The flag is set under the same
// lock that collects the waiters, so no new wait can slip in between, and later polls are answered
// at once.
void MatchRelay::Close() {
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        std::vector<std::string> sessions;
        for (const auto& [ticket, waiter] : waiters_) sessions.push_back(waiter.session);
        for (const std::string& session : sessions) WakeSession(session, &wakes);
    }
    for (auto& wake : wakes) wake();
}

}  // namespace tamble
