// Request bodies straight into the server's handling, over an in-memory database: no input may
// crash it, and every reply must stay a JSON object of strings that the game's scan reads.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/handlers.h"
#include "server/sqlite_store.h"

namespace {

// A fixed key, so that inputs can reach the add-points paths once a login has run.
constexpr char kKey[] = "00000000000000000000000000000000";
// The game service's key of the seed corpus's tokens (fuzz/corpus/server_request).
constexpr char kSnsKey[] = "fuzz-game-service-key";

tamble::GameHandlers& Handlers() {
    static std::unique_ptr<tamble::SqliteStore> store = [] {
        std::string error;
        auto opened = tamble::SqliteStore::Open(":memory:", &error);
        if (!opened) abort();
        return opened;
    }();
    static tamble::GameHandlers handlers = [] {
        tamble::GameConfig config;
        config.clock = [] { return int64_t{1700000000}; };
        config.newLoginKey = [] { return std::string(kKey); };
        config.snsKey = kSnsKey;
        return tamble::GameHandlers(*store, config);
    }();
    return handlers;
}

bool IsStringObject(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    Json::String errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    if (!root.isObject() || !root.isMember("result")) return false;
    for (const Json::Value& member : root) {
        if (!member.isString()) return false;
        const std::string value = member.asString();
        if (value.find_first_of("\"\\") != std::string::npos) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tamble::Reply reply =
        Handlers().Handle(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!IsStringObject(reply.body)) abort();
    if (reply.summary.find(kKey) != std::string::npos) abort();
    return 0;
}
