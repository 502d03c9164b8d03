// The desktop host's match room: what a phone's game service does for a real-time match, done
// through the game server's match relay. It answers the host methods "CreateRoom" (join the
// relay's room), "Disconnect" (leave it) and "SendPacket", stores the two players' pictures as
// "pic_my.png" and "pic_opp.png" in the writable folder, and reports the nicknames, the
// opponent's packets and the opponent's going through the game's native callbacks.
//
// The relay is reached on two threads of its own (a long poll, and the sends, so that a packet
// never waits behind a poll); what they learn reaches the game in pump(), on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/http_client.h"

namespace pf {

struct DesktopMatchCallbacks {
    std::function<void(const std::string& nick)> SendEnterUserNick;
    std::function<void(const std::string& nick)> SendEnterOppNick;
    std::function<void(const std::string& packet)> RecvPacket;
    std::function<void()> DisconnectOppsite;
};

struct DesktopMatchSettings {
    // The relay's calls are this followed by "join", "send", "poll" or "leave"; empty: no
    // match (the host methods stay missing).
    std::string baseUrl;
    std::string room;  // empty: the next free opponent
    std::string account;
    std::function<std::string()> token;  // the game-service token for the account
    std::string nick;
    std::string picture;  // PNG bytes; empty: one made from the nickname
    // A transport per thread; each request blocks on it.
    std::function<std::shared_ptr<HttpTransport>()> transport;
    DesktopMatchCallbacks callbacks;
};

class DesktopMatch {
public:
    enum class Phase {
        kOff,      // no room
        kJoining,  // the join request is out
        kWaiting,  // in the room, no opponent yet
        kMatched,  // the opponent is there
        kFailed,   // the relay refused or could not be reached; see error()
    };

    static DesktopMatch& get();

    // Registers the host methods (or removes them when there is no relay) and drops any room.
    void configure(const DesktopMatchSettings& settings);
    bool enabled() const;

    void join();
    void leave();
    void send(const std::string& packet);
    // Main thread, once a frame: delivers what the relay said since the last call.
    void pump();
    // Leaves, and waits for the relay's threads (at exit).
    void shutdown();

    Phase phase() const { return phase_; }
    const std::string& room() const;
    const std::string& error() const { return error_; }

    struct Session;

private:
    DesktopMatch() = default;
    void Stop();

    DesktopMatchSettings settings_;
    Phase phase_ = Phase::kOff;
    std::string error_;
    std::shared_ptr<Session> session_;
};

// A 64 x 64 PNG made from the nickname: a mirrored pattern of cells in a colour of its own,
// so two players with no picture still look different.
std::string MakeNickPicture(const std::string& nick);

}  // namespace pf
