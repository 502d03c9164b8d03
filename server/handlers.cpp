/*
 * Turns one request body into one reply. Handle parses the body, Dispatch picks the handler by
 * command, and the handler checks its members, then the game code, and only then asks the store;
 * Answer writes every reply, so result code, HTTP status and log summary stay in step. A handler
 * may dereference a member once Require has passed for it. Requests share only the store and the
 * configuration, which no handler changes.
 */
#include "server/handlers.h"

#include <climits>
#include <ctime>
#include <map>

#include "server/login_key.h"
#include "server/sns_token.h"

namespace tamble {

namespace {

// Far beyond any coin change of the game, and small enough that balances never overflow.
constexpr int64_t kMaxAmount = 999999999;

using Members = std::map<std::string, std::string>;

// Sets "result" last, over anything the caller put there. Only the two failure codes change the
// HTTP status: a stale key, for example, goes out as status 200 with result 8.
Reply Answer(int result, Members members, std::string summary) {
    Reply reply;
    members["result"] = std::to_string(result);
    // The parameter hides the namespace of the same name, but a name before :: is looked up only
    // among namespaces, types and templates, so the constants are still found.
    if (result == result::kServerError || result == result::kBadRequest)
        members["is_validate"] = "false";
    reply.status = result == result::kServerError ? 503 : result == result::kBadRequest ? 400 : 200;
    reply.body = WriteReply(members);
    reply.result = result;
    reply.summary = std::move(summary) + " -> " + std::to_string(result);
    return reply;
}

// The text goes both to the client and into the log summary, so it must not hold a login key or
// token.
Reply BadRequest(const std::string& what, const char* command) {
    return Answer(result::kBadRequest, {{"error", what}},
                  std::string(command) + " refused: " + what);
}

// The named members, or the name of the first one missing.
bool Require(const GameRequest& request, std::initializer_list<const char*> names,
             std::string* missing) {
    // Only presence is tested. A handler that cannot use an empty value tests for it itself, as
    // Login does with the account.
    for (const char* name : names) {
        if (!request.Find(name)) {
            *missing = std::string("missing member ") + name;
            return false;
        }
    }
    return true;
}

// The bound keeps codes within 32 bits. Code 0 is not singled out here: CheckCoin and AddPoints
// answer it as an unknown user without asking the store.
bool ParseUserCode(const std::string& text, int64_t* userCode) {
    return ParseDecimal(text, false, INT32_MAX, userCode);
}

}  // namespace

// Returns the first fault found, so a configuration with several shows them one at a time.
std::string CheckGameConfig(const GameConfig& config) {
    if (config.manageType < 0 || config.manageType > 3) return "manage type must be 0 to 3";
    if (config.message.size() > kMaxMessageBytes)
        return "message longer than " + std::to_string(kMaxMessageBytes) + " bytes";
    if (!IsWireSafe(config.message))
        return "message must be UTF-8 without quotes, backslashes or control characters";
    // With an empty list UpdateCheck would recognise no build and send every player to the store.
    if (config.versions.empty()) return "no version allowed";
    for (const std::string& version : config.versions)
        if (version.empty() || !IsWireSafe(version)) return "bad version text";
    // Pointers, because an initializer list of strings would copy each text.
    for (const std::string* text : {&config.packageName, &config.marketUrl, &config.gameCode})
        if (text->size() > kMaxValueBytes || !IsWireSafe(*text)) return "bad reply text";
    if (config.gameCode.empty() || config.gameCode.size() > 19) return "bad game code";
    if (config.dailyEarnLimit < 0) return "negative daily limit";
    return {};
}

// The store is held by reference and must outlive the handlers. The configuration is not checked
// here, so run CheckGameConfig first.
GameHandlers::GameHandlers(PlayerStore& store, GameConfig config)
    : store_(store), config_(std::move(config)) {
    // An empty clock needs no such default, since Now tests for it at each call.
    if (!config_.newLoginKey) config_.newLoginKey = NewLoginKey;
}

int64_t GameHandlers::Now() const {
    return config_.clock ? config_.clock() : static_cast<int64_t>(std::time(nullptr));
}

// A body that does not parse returns before the command is set. One that parses keeps its command
// name even when the handler then refuses it, say for a missing member.
Reply GameHandlers::Handle(std::string_view body) {
    GameRequest request;
    std::string error;
    if (!ParseRequest(body, &request, &error)) return BadRequest(error, "request");
    Reply reply = Dispatch(request);
    reply.command = CommandName(request.command);
    return reply;
}

Reply GameHandlers::Dispatch(const GameRequest& request) {
    switch (request.command) {
        case Command::kUpdateCheck:
            return UpdateCheck(request);
        case Command::kLogin:
            return Login(request);
        case Command::kCheckCoin:
            return CheckCoin(request);
        case Command::kAddPoints:
            return AddPoints(request);
        case Command::kRegisterPush:
            return RegisterPush(request);
    }
    // The switch has no default, so a compiler that checks enum switches can point out a new
    // command; a value outside the enum ends here.
    return BadRequest("unknown command", "request");
}

Reply GameHandlers::UpdateCheck(const GameRequest& request) {
    // An old or foreign build is sent to the store whatever the server's mode.
    const std::string* package = request.Find("package_name");
    const std::string* version = request.Find("version");
    // Neither member is required: if one is missing the build counts as unknown, and the null test
    // keeps *version below from being reached.
    bool known = package && *package == config_.packageName && version;
    if (known) {
        known = false;
        for (const std::string& allowed : config_.versions) known = known || *version == allowed;
    }
    // With "1.0.5" allowed and the server in mode 3, a "1.0.4" build gets 1 and a "1.0.5" build
    // gets 3.
    const int manageType = known ? config_.manageType : 1;
    return Answer(result::kOk,
                  {{"game_code", config_.gameCode},
                   {"manage_type", std::to_string(manageType)},
                   {"message", config_.message},
                   {"market_url", config_.marketUrl}},
                  "cmd000 manage type " + std::to_string(manageType));
}

// The token is checked before a key is made or the store is touched, so a refused login changes
// nothing. The store gets only the hash; the key itself leaves in the reply.
Reply GameHandlers::Login(const GameRequest& request) {
    std::string missing;
    if (!Require(request, {"game_code", "account", "sns_key"}, &missing))
        return BadRequest(missing, "cmd001");
    // The token is neither kept nor logged; only how it failed is.
    const std::string& account = *request.Find("account");
    if (*request.Find("game_code") != config_.gameCode || account.empty())
        return Answer(result::kRefused, {}, "cmd001");
    // Without a service key the check is skipped and counts as forged, so the refusal takes the
    // same path as a bad token.
    const SnsTokenCheck check =
        config_.snsKey.empty()
            ? SnsTokenCheck::kForged
            : CheckSnsToken(config_.snsKey, *request.Find("sns_key"), account, Now());
    if (check != SnsTokenCheck::kValid)
        return Answer(result::kRefused, {},
                      std::string("cmd001 game-service token ") + SnsTokenCheckName(check));
    const std::string key = config_.newLoginKey();
    // Going on would store the hash of an empty text, the same for each account.
    if (key.empty()) return Answer(result::kServerError, {}, "cmd001 no random key");
    PlayerRecord player;
    if (store_.Login(account, HashLoginKey(key), Now(), &player) != StoreStatus::kOk)
        return Answer(result::kServerError, {}, "cmd001");
    return Answer(result::kOk,
                  {{"user_code", std::to_string(player.userCode)},
                   {"game_money", std::to_string(player.gameMoney)},
                   {"login_key", key},
                   {"user_data", player.userData}},
                  "cmd001 user " + std::to_string(player.userCode));
}

Reply GameHandlers::CheckCoin(const GameRequest& request) {
    std::string missing;
    if (!Require(request, {"game_code", "user_code"}, &missing))
        return BadRequest(missing, "cmd002");
    int64_t userCode = 0;
    if (!ParseUserCode(*request.Find("user_code"), &userCode))
        return BadRequest("bad user_code", "cmd002");
    const std::string summary = "cmd002 user " + std::to_string(userCode);
    if (*request.Find("game_code") != config_.gameCode)
        return Answer(result::kRefused, {}, summary);
    PlayerRecord player;
    const StoreStatus status =
        userCode == 0 ? StoreStatus::kNotFound : store_.Find(userCode, &player);
    // Must come before the general test: an unknown user is also not kOk and would be answered as
    // a server failure.
    if (status == StoreStatus::kNotFound) return Answer(result::kUnknownUser, {}, summary);
    if (status != StoreStatus::kOk) return Answer(result::kServerError, {}, summary);
    return Answer(result::kOk, {{"game_money", std::to_string(player.gameMoney)}}, summary);
}

// Collects the whole change first and gives it to the store in one call, which decides on key,
// limit and balance together.
Reply GameHandlers::AddPoints(const GameRequest& request) {
    std::string missing;
    if (!Require(request, {"login_key", "game_code", "user_code", "amount", "user_data"}, &missing))
        return BadRequest(missing, "cmd003");
    PointsChange change;
    if (!ParseUserCode(*request.Find("user_code"), &change.userCode))
        return BadRequest("bad user_code", "cmd003");
    if (!ParseDecimal(*request.Find("amount"), true, kMaxAmount, &change.amount))
        return BadRequest("bad amount", "cmd003");
    // It comes back in every login reply.
    change.userData = *request.Find("user_data");
    if (!IsWireSafe(change.userData)) return BadRequest("bad user_data", "cmd003");
    // Built from the parsed numbers, so no raw member text reaches the log.
    const std::string summary = "cmd003 user " + std::to_string(change.userCode) + " amount " +
                                std::to_string(change.amount);
    if (*request.Find("game_code") != config_.gameCode)
        return Answer(result::kRefused, {}, summary);
    if (change.userCode == 0) return Answer(result::kUnknownUser, {}, summary);
    change.keyHash = HashLoginKey(*request.Find("login_key"));
    // The day is rounded down on both sides of zero: 1700000000 falls on day 19675, and -1 gives
    // -((1 + 86399) / 86400) = -1, where plain division would give 0.
    const int64_t now = Now();
    // Days of the server's UTC calendar; the clock is never before the epoch in practice.
    change.utcDay = now >= 0 ? now / 86400 : -((-now + 86399) / 86400);
    change.dailyEarnLimit = config_.dailyEarnLimit;
    PointsResult points;
    // The status says whether the store worked; the outcome counts only when it did.
    if (store_.ApplyPoints(change, &points) != StoreStatus::kOk)
        return Answer(result::kServerError, {}, summary);
    switch (points.outcome) {
        case PointsOutcome::kApplied:
            return Answer(result::kOk, {{"game_money", std::to_string(points.gameMoney)}}, summary);
        case PointsOutcome::kDailyLimit:
            return Answer(result::kDailyLimit, {{"game_money", std::to_string(points.gameMoney)}},
                          summary);
        case PointsOutcome::kStaleKey:
            return Answer(result::kStaleKey, {}, summary);
        case PointsOutcome::kUnknownUser:
            break;
    }
    // Also reached by an outcome outside the enum, so each path returns a reply.
    return Answer(result::kUnknownUser, {}, summary);
}

Reply GameHandlers::RegisterPush(const GameRequest& request) {
    std::string missing;
    // The member must be present even when its value is empty.
    if (!Require(request, {"reg_id"}, &missing)) return BadRequest(missing, "cmd004");
    const std::string& regId = *request.Find("reg_id");
    // The game has nothing to register yet and sends an empty id.
    if (!regId.empty() && store_.AddRegistration(regId, Now()) != StoreStatus::kOk)
        return Answer(result::kServerError, {}, "cmd004");
    return Answer(result::kOk, {}, "cmd004");
}

}  // namespace tamble
