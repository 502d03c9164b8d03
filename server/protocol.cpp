/*
 * Turns a request body into a command with checked string members, and a map of strings back into
 * a JSON reply. ParseRequest goes from cheap checks to detailed ones: size, syntax, shape, then
 * each name and value. The command comes last, because ParseCommand looks it up in the members
 * gathered before. IsCleanUtf8 is the text check behind both ParseRequest and IsWireSafe;
 * ParseDecimal stands apart, for numbers carried as text.
 */
#include "server/protocol.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace tamble {

namespace {

// Built on the first call and only read afterwards, so threads can share it; each request makes
// its own reader from it.
const Json::CharReaderBuilder& StrictReader() {
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        Json::CharReaderBuilder::strictMode(&b.settings_);
        // A flat object needs depth 1; jsoncpp throws past the limit instead of recursing on.
        b.settings_["stackLimit"] = 4;
        return b;
    }();
    return builder;
}

// Matches the name exactly and leaves the command untouched on false. An unknown cmd is refused
// even beside a reg_id, since that fallback needs cmd to be absent.
bool ParseCommand(const GameRequest& request, Command* command) {
    const std::string* cmd = request.Find("cmd");
    if (!cmd) {
        // The push registration record carries no "cmd".
        if (!request.Find("reg_id")) return false;
        *command = Command::kRegisterPush;
        return true;
    }
    static const std::pair<const char*, Command> kCommands[] = {
        {"cmd000", Command::kUpdateCheck},  {"cmd001", Command::kLogin},
        {"cmd002", Command::kCheckCoin},    {"cmd003", Command::kAddPoints},
        {"cmd004", Command::kRegisterPush},
    };
    for (const auto& [name, value] : kCommands) {
        if (*cmd == name) {
            *command = value;
            return true;
        }
    }
    return false;
}

}  // namespace

const char* CommandName(Command command) {
    switch (command) {
        case Command::kUpdateCheck:
            return "cmd000";
        case Command::kLogin:
            return "cmd001";
        case Command::kCheckCoin:
            return "cmd002";
        case Command::kAddPoints:
            return "cmd003";
        case Command::kRegisterPush:
            return "cmd004";
    }
    return "?";
}

// The pointer leads into members, so it dies with the entry, for example when ParseRequest clears
// the map for reuse.
const std::string* GameRequest::Find(const std::string& name) const {
    const auto it = members.find(name);
    return it == members.end() ? nullptr : &it->second;
}

// On false the request may already hold some members, so use it only after true.
bool ParseRequest(std::string_view body, GameRequest* request, std::string* error) {
    request->members.clear();
    if (body.size() > kMaxBodyBytes) {
        *error = "body larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        return false;
    }
    Json::Value root;
    bool parsed = false;
    try {
        const std::unique_ptr<Json::CharReader> reader(StrictReader().newCharReader());
        Json::String ignored;
        parsed = reader->parse(body.data(), body.data() + body.size(), &root, &ignored);
    } catch (const std::exception&) {
        parsed = false;  // nested too deep
    }
    if (!parsed) {
        *error = "body is not JSON";
        return false;
    }
    if (!root.isObject()) {
        *error = "body is not a JSON object";
        return false;
    }
    if (root.size() > kMaxMembers) {
        *error = "more than " + std::to_string(kMaxMembers) + " members";
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string name = it.name();
        if (name.empty() || name.size() > kMaxNameBytes || !IsCleanUtf8(name)) {
            *error = "bad member name";
            return false;
        }
        if (!it->isString()) {
            *error = "a member is not a string";
            return false;
        }
        std::string value = it->asString();
        if (value.size() > kMaxValueBytes || !IsCleanUtf8(value)) {
            *error = "bad member value";
            return false;
        }
        request->members.emplace(name, std::move(value));
    }
    if (!ParseCommand(*request, &request->command)) {
        *error = "unknown command";
        return false;
    }
    return true;
}

std::string WriteReply(const std::map<std::string, std::string>& members) {
    Json::Value root(Json::objectValue);
    for (const auto& [name, value] : members) root[name] = value;
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        // Non-ASCII text goes out as plain UTF-8 instead of escape sequences.
        b["emitUTF8"] = true;
        return b;
    }();
    return Json::writeString(builder, root);
}

bool IsCleanUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7f) return false;
            ++i;
            continue;
        }
        size_t extra;
        uint32_t point;
        if (byte >= 0xc2 && byte <= 0xdf) {
            extra = 1;
            point = byte & 0x1f;
        } else if (byte >= 0xe0 && byte <= 0xef) {
            extra = 2;
            point = byte & 0x0f;
        } else if (byte >= 0xf0 && byte <= 0xf4) {
            extra = 3;
            point = byte & 0x07;
        } else {
            return false;  // continuation byte first, or an overlong two-byte lead
        }
        // Stops the loop below from reading past the end: a three-byte lead with only two bytes
        // left gives 2 <= 2 and is refused.
        if (text.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            point = (point << 6) | (next & 0x3f);
        }
        static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses longer encodings than needed: E0 80 AF decodes to 0x2F, below the 0x800 that
        // three bytes must reach.
        if (point < kSmallest[extra] || point > 0x10ffff) return false;
        // Surrogate halves are not characters in UTF-8.
        if (point >= 0xd800 && point <= 0xdfff) return false;
        if (point >= 0x80 && point < 0xa0) return false;  // C1 controls
        i += extra + 1;
    }
    return true;
}

// Without quotes, backslashes or control characters, the text can stand between JSON quotes
// unescaped.
bool IsWireSafe(std::string_view text) {
    return text.find_first_of("\"\\") == std::string_view::npos && IsCleanUtf8(text);
}

bool ParseDecimal(std::string_view text, bool allowNegative, int64_t limit, int64_t* value) {
    bool negative = false;
    if (!text.empty() && text[0] == '-' && allowNegative) {
        negative = true;
        text.remove_prefix(1);
    }
    // Eighteen digits always fit in int64_t, so the loop cannot overflow. Leading zeros count as
    // digits, and a lone minus is empty by now.
    if (text.empty() || text.size() > 18) return false;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    // The limit bounds the magnitude, so with negatives allowed the range runs from -limit to
    // limit.
    if (magnitude > limit) return false;
    *value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace tamble
