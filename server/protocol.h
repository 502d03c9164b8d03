// The wire format between the game and its server: one JSON object per POST body, every member
// a string, and replies of the same shape. The game reads replies with a plain text scan for
// "name":"value", so every reply value must be free of quotes, backslashes and control bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tamble {

inline constexpr char kGamePath[] = "/default/mini-games";

// Above anything the game sends (20 pairs of 49 + 199 bytes, about 5 KB even escaped), and the
// HTTP library's own limit for the form content type that the game's transport declares.
inline constexpr size_t kMaxBodyBytes = 8 * 1024;
inline constexpr size_t kMaxMembers = 20;
inline constexpr size_t kMaxNameBytes = 49;
// The game keeps every value, sent or received, in 200-byte buffers.
inline constexpr size_t kMaxValueBytes = 199;

enum class Command {
    kUpdateCheck,   // "cmd000"
    kLogin,         // "cmd001"
    kCheckCoin,     // "cmd002"
    kAddPoints,     // "cmd003"
    kRegisterPush,  // "cmd004", or a body with "reg_id" and no "cmd"
};

const char* CommandName(Command command);

struct GameRequest {
    Command command = Command::kUpdateCheck;
    std::map<std::string, std::string> members;

    // Null when the member is absent.
    const std::string* Find(const std::string& name) const;
};

// Checks a body: size, a JSON object of at most kMaxMembers string members, names and values
// within bounds, valid UTF-8 without control bytes, a known command. On failure `error` gets a
// short reason that quotes nothing from the body.
bool ParseRequest(std::string_view body, GameRequest* request, std::string* error);

// Compact JSON of the members (sorted by name), raw UTF-8, no blank around the colons.
std::string WriteReply(const std::map<std::string, std::string>& members);

// UTF-8 without overlong forms, surrogates or bytes below 0x20 and 0x7f.
bool IsCleanUtf8(std::string_view text);
// Clean UTF-8 that the game's reply scan reads back unchanged: also no '"' and no '\'.
bool IsWireSafe(std::string_view text);

// Plain decimal ("-" only when `allowNegative`), at most 18 digits, within [-limit, limit].
bool ParseDecimal(std::string_view text, bool allowNegative, int64_t limit, int64_t* value);

}  // namespace tamble
