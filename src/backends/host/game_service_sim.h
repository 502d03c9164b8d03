// The platform game service as the desktop host plays it: a sign-in that settles a fixed time
// after "googleConnect" into success, failure or refusal, the identity that follows a success,
// a "signed in again" notice after a reconnection, and sign-out. Driven by the clock only.
#pragma once

#include <cstdint>
#include <string>

namespace pf {

enum class GameServiceMode { kSucceed, kFail, kRefuse };

// "succeed", "fail" or "refuse"; false for anything else.
bool ParseGameServiceMode(const std::string& text, GameServiceMode* mode);

class GameServiceSim {
public:
    // "ReadyGoogle" answers.
    static constexpr int READY_PENDING = 0;
    static constexpr int READY_SIGNED_IN = 1;
    static constexpr int READY_FAILED = 2;
    static constexpr int READY_REFUSED = 3;

    GameServiceSim(GameServiceMode mode = GameServiceMode::kSucceed, int64_t delayMs = 1500)
        : mode_(mode), delayMs_(delayMs) {}

    // "googleConnect": starts a sign-in unless one is under way. Asked while signed in, it is a
    // reconnection, settled like a first sign-in.
    void connect(int64_t now);
    // "ReadyGoogle". A sign-in that settled as a success hands its identity out once, to the
    // first answer of 1 after it (takeIdentity).
    int ready(int64_t now);
    // True once per successful sign-in, after ready() has answered 1 for it.
    bool takeIdentity();
    // "GetUserNickName": 1 once after a reconnection succeeded, else 0.
    int nickNameReady(int64_t now);
    // "googleLogOut": 1 when a player was signed in (now signed out), 0 otherwise.
    int logOut(int64_t now);
    bool signedIn(int64_t now);

private:
    enum class State { kSignedOut, kConnecting, kSignedIn, kFailed, kRefused };
    void settle(int64_t now);

    GameServiceMode mode_;
    int64_t delayMs_;
    State state_ = State::kSignedOut;
    int64_t connectAt_ = 0;
    bool reconnecting_ = false;
    bool identitySettled_ = false;  // a success waits for ready() to report it
    bool identityDue_ = false;
    bool nickNameDue_ = false;
};

}  // namespace pf
