// The match relay: two players in a room pass short text packets to each other through the
// server, in order, and learn each other's nickname and picture and when the other has gone.
// Rooms live in memory, bounded in number and in bytes, and go when both players have gone.
//
// Every call is a POST of a flat JSON object of strings to kMatchPath + op, with the room's
// name in the query ("?room=NAME"; empty or absent: the next free opponent), so that a load
// balancer in front of several servers can send every request of a room to the same one.
//   join  {account, token, nick, picture?}  -> {result, session, seat}
//         token: a game-service token for the account (as at login); picture: PNG as hex
//   send  {session, packet}                 -> {result, left}
//   poll  {session, after, known}           -> {result, packets[], next, left, opp_nick,
//                                               opp_picture, opponent}
//         waits up to pollMs for something new; `after` acknowledges packets up to that
//         number; `known` is the opponent number the client already has (0: none)
//   leave {session}                         -> {result}
// A session belongs to one room: a request whose room is not its session's is refused. Every
// refusal is {"result":"1779" or other, "error": why} with a 4xx/5xx status.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tamble {

inline constexpr char kMatchPath[] = "/default/match/";

struct MatchLimits {
    size_t maxRooms = 4096;
    size_t maxPacketBytes = 2047;   // what the game reads of a received packet
    size_t maxPictureBytes = 8192;  // a PNG; the game shows it about 64 pixels wide
    size_t maxNickBytes = 99;
    size_t maxQueuedPackets = 128;  // unread packets for one player
    size_t maxBytes = 64u << 20;    // all pictures and unread packets together
    int64_t silenceMs = 5000;       // a player with no request for this long has gone
    int64_t pollMs = 2000;          // the longest a poll waits
};

// Up to 32 letters, digits, '-', '_' and '.'; empty names the next free opponent.
bool IsMatchRoomName(std::string_view name);

// The longest body a match request may have: the picture as hex, with room to spare.
inline constexpr size_t kMaxMatchBodyBytes = 24 * 1024;

struct MatchReply {
    int status = 200;
    std::string body;
    std::string summary;  // for the log; never a token or session
    bool wait = false;    // a poll with nothing to report yet: call Wait, then Poll again
};

class MatchRelay {
public:
    // nowMs: a steady clock in milliseconds; nowSeconds: Unix seconds for token expiry.
    MatchRelay(MatchLimits limits, std::string snsKey, std::function<int64_t()> nowMs,
               std::function<int64_t()> nowSeconds);
    ~MatchRelay();

    // op: "join", "send", "poll" or "leave"; room: the query's room. A poll that would wait
    // answers wait=true only when `mayWait`.
    MatchReply Handle(std::string_view op, std::string_view room, std::string_view body,
                      bool mayWait);

    // Registers `wake` for the session's poll: called once, from any thread and outside the
    // relay's lock, when something arrives for it or its wait is over. Returns a ticket for
    // Cancel; 0 when the session is unknown (wake is then called at once).
    uint64_t Wait(std::string_view body, std::function<void()> wake);
    void Cancel(uint64_t ticket);

    // Ends waits that are over, lets players who went silent go, and drops empty rooms.
    void Sweep();
    // Wakes every waiting poll and lets no poll wait from now on (before the server stops).
    void Close();

    size_t rooms() const;
    size_t bytes() const;

private:
    struct Seat;
    struct Room;
    struct Waiter {
        std::string session;
        int64_t dueMs = 0;
        std::function<void()> wake;
    };

    MatchReply Join(std::string_view room, const std::map<std::string, std::string>& in,
                    std::vector<std::function<void()>>* wakes);
    MatchReply Send(Room& room, int seat, const std::map<std::string, std::string>& in);
    MatchReply Poll(Room& room, int seat, const std::map<std::string, std::string>& in,
                    bool mayWait, const std::string& session);
    MatchReply Leave(Room& room, int seat);
    void RemoveSeat(Room& room, int seat, const char* why);
    void WakeSession(const std::string& session, std::vector<std::function<void()>>* wakes);
    bool HasNews(const Room& room, int seat, int64_t after, int64_t known) const;

    MatchLimits limits_;
    std::string snsKey_;
    std::function<int64_t()> nowMs_;
    std::function<int64_t()> nowSeconds_;

    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;  // by id; named rooms by their name
    std::map<std::string, std::pair<std::string, int>> sessions_;  // -> room id, seat
    std::map<uint64_t, Waiter> waiters_;
    uint64_t nextTicket_ = 1;
    uint64_t nextRoom_ = 1;
    size_t bytes_ = 0;
    bool closed_ = false;
};

}  // namespace tamble
