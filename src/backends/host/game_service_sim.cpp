/*
 * Plays a sign-in as a small state machine with no timer. connect() stores a start time, and each
 * later call that is given the time runs settle() first, which moves an attempt whose delay is
 * over to the outcome of the mode. ready() then arms the identity that takeIdentity() hands over,
 * so they are called in that order. The identity and the nickname notice are flags cleared as they
 * are read.
 */
#include "backends/host/game_service_sim.h"

namespace pf {

bool ParseGameServiceMode(const std::string& text, GameServiceMode* mode) {
    if (text == "succeed") {
        *mode = GameServiceMode::kSucceed;
    } else if (text == "fail") {
        *mode = GameServiceMode::kFail;
    } else if (text == "refuse") {
        *mode = GameServiceMode::kRefuse;
    } else {
        // *mode keeps its old value here, so a caller's default survives an unknown word.
        return false;
    }
    return true;
}

void GameServiceSim::connect(int64_t now) {
    // Settling first matters when nobody polled: a success whose delay has run out counts as
    // signed in, which makes this call a reconnection.
    settle(now);
    if (state_ == State::kConnecting) return;
    reconnecting_ = state_ == State::kSignedIn;
    state_ = State::kConnecting;
    connectAt_ = now;
    identitySettled_ = identityDue_ = false;
}

void GameServiceSim::settle(int64_t now) {
    // With a delay of 1500 and a connect at 1000, 2499 is still pending and 2500 settles.
    if (state_ != State::kConnecting || now - connectAt_ < delayMs_) return;
    switch (mode_) {
        case GameServiceMode::kSucceed:
            state_ = State::kSignedIn;
            identitySettled_ = true;
            nickNameDue_ = reconnecting_;
            break;
        case GameServiceMode::kFail:
            state_ = State::kFailed;
            break;
        case GameServiceMode::kRefuse:
            state_ = State::kRefused;
            break;
    }
    reconnecting_ = false;
}

int GameServiceSim::ready(int64_t now) {
    settle(now);
    switch (state_) {
        case State::kSignedIn:
            // The identity follows the first report of the sign-in, as the phone's host sends
            // it once the service has answered.
            if (identitySettled_) identityDue_ = true, identitySettled_ = false;
            return READY_SIGNED_IN;
        case State::kFailed:
            return READY_FAILED;
        case State::kRefused:
            return READY_REFUSED;
        default:
            return READY_PENDING;
    }
}

bool GameServiceSim::takeIdentity() {
    const bool due = identityDue_;
    identityDue_ = false;
    return due;
}

int GameServiceSim::nickNameReady(int64_t now) {
    settle(now);
    if (!nickNameDue_ || state_ != State::kSignedIn) return 0;
    nickNameDue_ = false;
    return 1;
}

int GameServiceSim::logOut(int64_t now) {
    // A success that is due but unpolled still counts as signed in and gives 1; an attempt still
    // running is cancelled and gives 0.
    settle(now);
    const bool was = state_ == State::kSignedIn;
    state_ = State::kSignedOut;
    identitySettled_ = identityDue_ = nickNameDue_ = reconnecting_ = false;
    return was ? 1 : 0;
}

bool GameServiceSim::signedIn(int64_t now) {
    settle(now);
    return state_ == State::kSignedIn;
}

}  // namespace pf
