// The five commands over a PlayerStore: a request body in, a reply body out. Everything the
// game does with a reply hangs on its "result":
//   1     done
//   2     refused: unknown game code, empty account, or a login whose game-service token does
//         not prove the account (the game shows "CANNOT LOGIN (2)")
//   3     add points: over the day's earning limit, coins not applied
//   4     unknown user code (also user code 0, sent before a login)
//   8     add points: the login key is stale, the account signed in elsewhere
//   1778  the server failed; with "is_validate":"false" so the game offers a retry
//   1779  the body broke the protocol; also with "is_validate":"false"
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/player_store.h"
#include "server/protocol.h"

namespace tamble {

namespace result {
inline constexpr int kOk = 1;
inline constexpr int kRefused = 2;
inline constexpr int kDailyLimit = 3;
inline constexpr int kUnknownUser = 4;
inline constexpr int kStaleKey = 8;
inline constexpr int kServerError = 1778;
inline constexpr int kBadRequest = 1779;
}  // namespace result

// What the update check answers with ("manage_type": 0 play, 1 update, 2 notice,
// 3 maintenance).
struct GameConfig {
    std::string packageName = "vorel.games.tamble";
    std::vector<std::string> versions = {"1.0.5"};  // versions allowed to play
    int manageType = 0;
    std::string message;  // wire-safe text, at most 2047 bytes
    std::string marketUrl = "market://details?id=vorel.games.tamble";
    std::string gameCode = "tamble";  // handed out by the update check, required after it
    int64_t dailyEarnLimit = 3000;
    std::function<int64_t()> clock;            // seconds since the epoch; empty: the wall clock
    std::function<std::string()> newLoginKey;  // empty: NewLoginKey
    // The game service's key: a login's "sns_key" must be a token it signed (sns_token.h).
    // Empty: every login is refused.
    std::string snsKey;
};

inline constexpr size_t kMaxMessageBytes = 2047;
// Empty when the configuration can be served; else what is wrong with it.
std::string CheckGameConfig(const GameConfig& config);

struct Reply {
    int status = 200;              // HTTP status
    std::string body;              // JSON, every member a string
    std::string summary;           // for the log: command, user code, amount, result; never a key
    std::string command = "none";  // "cmd000" to "cmd004"; "none" when the body broke the protocol
    int result = 0;
};

class GameHandlers {
public:
    GameHandlers(PlayerStore& store, GameConfig config);

    // Safe from any thread when the store is.
    Reply Handle(std::string_view body);

private:
    Reply Dispatch(const GameRequest& request);
    Reply UpdateCheck(const GameRequest& request);
    Reply Login(const GameRequest& request);
    Reply CheckCoin(const GameRequest& request);
    Reply AddPoints(const GameRequest& request);
    Reply RegisterPush(const GameRequest& request);
    int64_t Now() const;

    PlayerStore& store_;
    GameConfig config_;
};

}  // namespace tamble
