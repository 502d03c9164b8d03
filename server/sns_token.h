// Game-service tokens: the proof of a player's identity that the game sends as "sns_key" at
// login. A token is "ACCOUNT.EXPIRY.MAC": EXPIRY in Unix seconds, MAC the lower-case hex
// HMAC-SHA256 of "ACCOUNT.EXPIRY" keyed with the service's key, so that any tool holding the
// key can make one and the server needs nothing but the key to check it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamble {

// Below this a key is refused: the MAC is only as strong as the key.
inline constexpr size_t kMinSnsKeyBytes = 16;
// What MakeSnsKeyFile writes.
inline constexpr size_t kNewSnsKeyBytes = 32;

// The token for `account`, valid up to and including second `expiry`. Empty when the account
// is empty or HMAC fails.
std::string MakeSnsToken(std::string_view key, std::string_view account, int64_t expiry);

enum class SnsTokenCheck {
    kValid,
    kMalformed,     // not ACCOUNT.EXPIRY.MAC
    kWrongAccount,  // made for another account
    kExpired,
    kForged,  // the MAC does not match
};

// Checks `token` for `account` at time `now`; the MAC is compared in constant time.
SnsTokenCheck CheckSnsToken(std::string_view key, std::string_view token, std::string_view account,
                            int64_t now);
const char* SnsTokenCheckName(SnsTokenCheck check);

// Reads a key file: the key as hex text (blanks and a final newline ignored). Refused, with
// the reason in `error`, when group or others have any access to the file, when it is not a
// regular file, or when the key is not hex or shorter than kMinSnsKeyBytes.
bool ReadSnsKeyFile(const std::string& path, std::string* key, std::string* error);

// Reads the key file at `path`, first making it (kNewSnsKeyBytes random bytes from the OS,
// owner-only) when there is none. The game's own server and its host share a key this way.
bool ReadOrMakeSnsKeyFile(const std::string& path, std::string* key, std::string* error);

}  // namespace tamble
