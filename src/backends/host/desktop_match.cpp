/*
 * Connects two players through a relay server over HTTP, behind the host methods CreateRoom,
 * SendPacket and Disconnect. Joining starts a Session with two threads: the poller enters the room
 * and then keeps asking for news, while the sender delivers queued packets and finally says
 * goodbye. The threads never call the game; they queue events, which pump() turns into phase
 * changes, picture files and callbacks on the thread that calls it. Stop() ends both threads and
 * waits for them, and it runs before the settings or the session are replaced.
 */
#include "backends/host/desktop_match.h"

#include <json/json.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/file_utils.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/log.h"

namespace pf {

namespace {

// A poll waits up to two seconds on the relay; this leaves room for a slow network.
constexpr long kPollTimeoutSeconds = 6;
constexpr long kCallTimeoutSeconds = 5;
// A lost connection is tried again this often; the relay lets a player go after five silent
// seconds, so a few tries are all there is.
constexpr auto kRetryDelay = std::chrono::milliseconds(300);
// Counts failures in a row, as any answer sets the count back to 0. Ten failures are each followed
// by a pause, 3 seconds in all besides the calls themselves, and the eleventh gives up.
constexpr int kRetries = 10;

std::string ToHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a byte above 127 held in a signed char would give a negative index. The
    // byte 0xAF becomes "af".
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// Accepts lower-case digits only, as ToHex writes them: "4f" gives 4 * 16 + 15 = 79. After a bad
// digit the bytes decoded so far remain in the output, so the caller must discard them on false.
bool FromHex(const std::string& hex, std::string* bytes) {
    if (hex.size() % 2) return false;
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    bytes->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes->push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// The reader and writer the server client uses, which the browser build's JSON also has.
std::string ToJson(const Json::Value& value) {
    return Json::FastWriter().write(value);
}

// jsoncpp throws where it gives up (nesting past its stack limit); that is just a bad reply.
bool Parse(const std::string& text, Json::Value* out) {
    try {
        Json::Reader reader;
        return reader.parse(text, *out, false) && out->isObject();
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The URL with the room in its query: a load balancer routes a room by it.
std::string QueryRoom(const std::string& room) {
    return room.empty() ? std::string() : "?room=" + room;
}

}  // namespace

// One stay in a room: its threads, and what they learnt for the main thread.
struct DesktopMatch::Session {
    enum class Kind { kJoined, kOpponent, kPacket, kLeft, kFailed };
    struct Event {
        Kind kind;
        std::string text, bytes;
    };

    DesktopMatchSettings settings;
    // Guards stop, id, outbox and events. The settings are filled in before the threads start and
    // only read by them afterwards.
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::string id;  // the relay's session, once joined
    std::deque<std::string> outbox;
    std::deque<Event> events;
    std::thread poller, sender;

    // Does not signal wake: only the sender waits on that, and pump() looks at the queue whenever
    // it is called.
    void Push(Kind kind, std::string text = {}, std::string bytes = {}) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back({kind, std::move(text), std::move(bytes)});
    }
    bool Stopped() {
        std::lock_guard<std::mutex> lock(mutex);
        return stop;
    }

    // One call; false when no reply came. `status` and `reply` as the relay answered.
    bool Call(HttpTransport& transport, const char* op, const Json::Value& body, long timeout,
              long* status, Json::Value* reply) {
        HttpRequest request;
        // The operation is appended directly, so baseUrl must bring its own trailing separator.
        // With room "ab12" a join ends in "join?room=ab12".
        request.url = settings.baseUrl + op + QueryRoom(settings.room);
        request.body = ToJson(body);
        request.headers = {"Content-Type: application/json"};
        request.connectTimeoutSeconds = kCallTimeoutSeconds;
        request.timeoutSeconds = timeout;
        const HttpResponse response = transport.perform(request);
        if (!response.succeed) return false;
        *status = response.responseCode;
        *reply = Json::Value();
        Parse(response.data, reply);
        return true;
    }

    void RunPoller() {
        // The transport and token functions are called on this thread, and the sender calls
        // transport too, so they must not depend on the main thread. Each thread uses a transport
        // of its own call.
        const std::shared_ptr<HttpTransport> transport = settings.transport();
        Json::Value join;
        join["account"] = settings.account;
        join["token"] = settings.token ? settings.token() : std::string();
        join["nick"] = settings.nick;
        join["picture"] = ToHex(settings.picture);
        long status = 0;
        Json::Value reply;
        // Joining is tried once, unlike polling. On failure this thread ends, and the sender
        // sleeps on until pump() handles the event and calls Stop().
        if (!Call(*transport, "join", join, kCallTimeoutSeconds, &status, &reply)) {
            Push(Kind::kFailed, "the match server does not answer");
            return;
        }
        if (status != 200 || !reply["session"].isString()) {
            Push(Kind::kFailed, reply["error"].isString()
                                    ? reply["error"].asString()
                                    : "refused (" + std::to_string(status) + ")");
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The sender reads id under the same lock, and packets queued before this point have
            // been waiting for it. This thread is its only writer, which is why the loop below can
            // read it without locking.
            id = reply["session"].asString();
        }
        wake.notify_all();
        Push(Kind::kJoined);

        // What has been received so far, echoed in each poll: after a reply with next "7" the
        // following poll sends after "7". A failed call leaves both unchanged, so the relay can
        // give the same news again.
        std::string after = "0", known = "0";
        int failures = 0;
        while (!Stopped()) {
            Json::Value poll;
            poll["session"] = id;
            poll["after"] = after;
            poll["known"] = known;
            if (!Call(*transport, "poll", poll, kPollTimeoutSeconds, &status, &reply)) {
                if (++failures > kRetries) {
                    Push(Kind::kFailed, "the match server does not answer");
                    return;
                }
                std::this_thread::sleep_for(kRetryDelay);
                continue;
            }
            failures = 0;
            if (status != 200) {
                // Once the player is leaving, the goodbye may already have closed the room, so a
                // refusal is expected and is not reported.
                if (!Stopped())
                    Push(Kind::kFailed, reply["error"].isString() ? reply["error"].asString()
                                                                  : "the room is gone");
                return;
            }
            if (reply["opp_nick"].isString() && reply["opponent"].isString()) {
                std::string picture;
                // A picture that cannot be decoded is passed on empty, and pump() then draws one
                // from the nick.
                if (!FromHex(reply["opp_picture"].asString(), &picture)) picture.clear();
                known = reply["opponent"].asString();
                Push(Kind::kOpponent, reply["opp_nick"].asString(), picture);
            }
            for (const Json::Value& packet : reply["packets"])
                if (packet.isString()) Push(Kind::kPacket, packet.asString());
            if (reply["next"].isString()) after = reply["next"].asString();
            // Checked after the packets are queued, so those that came in the same reply reach the
            // game before the news that the opponent has gone. A missing field reads as empty
            // text.
            if (reply["left"].asString() == "1") {
                Push(Kind::kLeft);
                return;
            }
        }
    }

    void RunSender() {
        const std::shared_ptr<HttpTransport> transport = settings.transport();
        for (;;) {
            std::string packet, session;
            bool leaving = false;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Packets wait until the session is known, but a stop ends the wait at once.
                wake.wait(lock, [this] { return stop || (!id.empty() && !outbox.empty()); });
                session = id;
                // Looks at the queue, not at stop: with two packets left when the player leaves,
                // both are tried first, and the third pass says goodbye. Without a session there
                // is nobody to tell, and the thread just ends.
                if (!outbox.empty() && !id.empty()) {
                    packet = std::move(outbox.front());
                    outbox.pop_front();
                } else {
                    leaving = true;
                }
            }
            long status = 0;
            Json::Value reply;
            Json::Value body;
            body["session"] = session;
            if (leaving) {
                if (!session.empty())
                    Call(*transport, "leave", body, kCallTimeoutSeconds, &status, &reply);
                return;
            }
            body["packet"] = packet;
            bool sent = false;
            // Only a missing answer is tried again; a refusal counts as an answer and is logged.
            // One packet is handled at a time, which keeps them in order.
            for (int i = 0; i < 3 && !sent; ++i)
                sent = Call(*transport, "send", body, kCallTimeoutSeconds, &status, &reply);
            if (!sent || status != 200)
                Log("match: a packet was not delivered: %s",
                    reply["error"].isString() ? reply["error"].asString().c_str() : "no answer");
        }
    }
};

DesktopMatch& DesktopMatch::get() {
    static DesktopMatch match;
    return match;
}

bool DesktopMatch::enabled() const {
    return !settings_.baseUrl.empty();
}

const std::string& DesktopMatch::room() const {
    return settings_.room;
}

// Leaves the current room before the settings change. An empty baseUrl turns matches off, and the
// three methods are then removed, so that the host no longer offers them.
void DesktopMatch::configure(const DesktopMatchSettings& settings) {
    Stop();
    settings_ = settings;
    phase_ = Phase::kOff;
    error_.clear();
    Host& host = Host::get();
    if (!enabled()) {
        for (const char* name : {"CreateRoom", "Disconnect"}) host.remove(name, "()V");
        host.remove("SendPacket", "([B)V");
        return;
    }
    host.provide("CreateRoom", "()V", [](const std::vector<HostValue>&) {
        get().join();
        return HostValue::Void();
    });
    host.provide("Disconnect", "()V", [](const std::vector<HostValue>&) {
        get().leave();
        return HostValue::Void();
    });
    host.provide("SendPacket", "([B)V", [](const std::vector<HostValue>& args) {
        if (!args.empty()) get().send(args[0].bytes);
        return HostValue::Void();
    });
}

void DesktopMatch::join() {
    if (!enabled()) return;
    Stop();
    auto session = std::make_shared<Session>();
    session->settings = settings_;
    if (session->settings.picture.empty())
        session->settings.picture = MakeNickPicture(settings_.nick);
    if (!session->settings.transport) {
        phase_ = Phase::kFailed;
        error_ = "no transport";
        return;
    }
    session_ = session;
    phase_ = Phase::kJoining;
    error_.clear();
    Log("match: joining %s",
        settings_.room.empty() ? "the next free opponent" : ("room " + settings_.room).c_str());
    // The threads hold a plain pointer and do not keep the session alive. That works because
    // Stop() keeps its own reference until both have been joined.
    Session* s = session.get();
    session->poller = std::thread([s] { s->RunPoller(); });
    session->sender = std::thread([s] { s->RunSender(); });
}

void DesktopMatch::leave() {
    Stop();
    phase_ = Phase::kOff;
}

// Without a session the packet is dropped. While the room is still being joined it is queued and
// goes out once the relay has answered.
void DesktopMatch::send(const std::string& packet) {
    if (!session_) return;
    {
        std::lock_guard<std::mutex> lock(session_->mutex);
        session_->outbox.push_back(packet);
    }
    session_->wake.notify_all();
}

// Blocks until both threads have ended, which includes sending what is still queued. The session
// is moved out first, so session_ is null from then on. The phase is left as it was, and each
// caller sets the one it needs.
void DesktopMatch::Stop() {
    if (!session_) return;
    std::shared_ptr<Session> old = std::move(session_);
    {
        std::lock_guard<std::mutex> lock(old->mutex);
        old->stop = true;
    }
    old->wake.notify_all();
    // The sender says goodbye to the relay, which also ends the poll waiting there.
    if (old->sender.joinable()) old->sender.join();
    if (old->poller.joinable()) old->poller.join();
}

void DesktopMatch::shutdown() {
    Stop();
    phase_ = Phase::kOff;
}

void DesktopMatch::pump() {
    if (!session_) return;
    std::deque<Session::Event> events;
    {
        std::lock_guard<std::mutex> lock(session_->mutex);
        // Takes the whole queue and releases the lock before any callback runs. A callback may
        // call send(), which locks the same mutex and would otherwise hang.
        events.swap(session_->events);
    }
    const DesktopMatchCallbacks& c = settings_.callbacks;
    const std::string folder = FileUtils::get().writablePath();
    for (Session::Event& e : events) {
        switch (e.kind) {
            case Session::Kind::kJoined:
                phase_ = Phase::kWaiting;
                // Written before the callback, so the file is there if the game looks for it in
                // response. The opponent's picture below follows the same order.
                if (!WriteFile(folder + "pic_my.png", session_->settings.picture))
                    Log("match: cannot write pic_my.png");
                if (c.SendEnterUserNick) c.SendEnterUserNick(settings_.nick);
                break;
            case Session::Kind::kOpponent:
                phase_ = Phase::kMatched;
                Log("match: playing %s", e.text.c_str());
                if (!WriteFile(folder + "pic_opp.png",
                               e.bytes.empty() ? MakeNickPicture(e.text) : e.bytes))
                    Log("match: cannot write pic_opp.png");
                if (c.SendEnterOppNick) c.SendEnterOppNick(e.text);
                break;
            case Session::Kind::kPacket:
                if (c.RecvPacket) c.RecvPacket(e.text);
                break;
            case Session::Kind::kLeft:
                Log("match: the opponent has gone");
                // Before the callback: the game may open a new room from it.
                Stop();
                phase_ = Phase::kOff;
                if (c.DisconnectOppsite) c.DisconnectOppsite();
                return;
            case Session::Kind::kFailed: {
                Log("match: %s", e.text.c_str());
                // Read before the phase is overwritten. A failure while joining or waiting shows
                // only in the phase and the error text, since there is no opponent to report as
                // gone.
                const bool playing = phase_ == Phase::kMatched;
                error_ = e.text;
                Stop();
                phase_ = Phase::kFailed;
                // A relay lost mid-match ends it as the opponent's going would.
                if (playing && c.DisconnectOppsite) c.DisconnectOppsite();
                return;
            }
        }
        if (!session_) return;  // a callback left the room
    }
}

// Draws a 64 x 64 tile that depends on the nick alone, so every machine shows the same one for a
// player without a picture. Returns PNG bytes, or nothing when the temporary file cannot be made
// or the image cannot be saved.
std::string MakeNickPicture(const std::string& nick) {
    uint32_t hash = 2166136261u;
    for (unsigned char b : nick) hash = (hash ^ b) * 16777619u;
    Image image;
    image.width = image.height = 64;
    image.rgba.assign(64 * 64 * 4, 0);
    // Each channel takes 7 different bits of the hash and lands between 96 and 223, which keeps
    // the pattern brighter than the tile behind it.
    const uint8_t r = static_cast<uint8_t>(96 + (hash & 0x7f));
    const uint8_t g = static_cast<uint8_t>(96 + ((hash >> 7) & 0x7f));
    const uint8_t b = static_cast<uint8_t>(96 + ((hash >> 14) & 0x7f));
    // A 5 x 5 pattern, mirrored left to right, on a dark tile with an 7-pixel margin.
    uint32_t bits = hash * 2654435761u;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &image.rgba[static_cast<size_t>(y * 64 + x) * 4];
            p[0] = 40, p[1] = 44, p[2] = 56, p[3] = 255;
            const int cx = (x - 7) / 10, cy = (y - 7) / 10;
            // Division rounds towards zero, so x = 3 would also give column 0; the margin
            // therefore needs its own test. On the far side x = 57 gives (57 - 7) / 10 = 5 and is
            // skipped.
            if (x < 7 || y < 7 || cx > 4 || cy > 4) continue;
            // Columns 0 to 4 map to 0, 1, 2, 1, 0, so each row needs 3 bits and the pattern uses
            // bits 0 to 14.
            const int col = cx < 3 ? cx : 4 - cx;
            if (bits >> (cy * 3 + col) & 1) p[0] = r, p[1] = g, p[2] = b;
        }
    }
    // SavePng writes to a path, so the bytes take a detour through a file. mkstemp replaces the
    // X's inside the string itself and creates the file; only its name is needed, so the
    // descriptor is closed at once.
    const char* tmp = getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-pic-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return {};
    close(fd);
    std::string bytes;
    if (SavePng(path, image)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        bytes = whole.str();
    }
    remove(path.c_str());
    return bytes;
}

}  // namespace pf
