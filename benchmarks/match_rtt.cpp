// tamble-match-rtt: a packet's round trip through a running tamble-server's match relay. In
// each room two players join; one sends a packet, the other's long poll receives it and sends
// it back, and the first one's poll receives that: the time from the first send to the second
// receipt is one round trip, as two games on the relay see it. Prints p50, p99 and the mean.
//   tamble-match-rtt URL --key-file FILE [--ca FILE] [--rooms N] [--packets N]
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/http/curl_transport.h"
#include "server/match_relay.h"
#include "server/sns_token.h"

namespace {

using Clock = std::chrono::steady_clock;

// The URL and the key file must be given; rooms and packets fall back to these values and main
// raises anything lower to 1.
struct Options {
    std::string url, keyFile, ca;
    int rooms = 1;
    int packets = 200;
};

// Without indentation the writer puts the whole value on one line, so the body carries no
// whitespace for layout.
std::string Write(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// One side of a room. The constructor joins and keeps the session that the later calls send back.
// A player has its own transport and no lock, so one thread at a time may use it: in main the
// room's thread drives one player and the echo thread the other.
class Player {
public:
    Player(const Options& o, const std::string& key, const std::string& room,
           const std::string& account)
        : base_(o.url + tamble::kMatchPath), room_(room) {
        if (!o.ca.empty()) transport_.setCaFile(o.ca);
        Json::Value join;
        join["account"] = account;
        join["token"] = tamble::MakeSnsToken(key, account, time(nullptr) + 3600);
        join["nick"] = account;
        // A failed call returns a null value, whose missing session reads as an empty string; ok()
        // tests for that.
        session_ = Call("join", join)["session"].asString();
    }
    bool ok() const { return !session_.empty(); }

    void Send(const std::string& packet) {
        Json::Value body;
        body["session"] = session_;
        body["packet"] = packet;
        Call("send", body);
    }
    // Waits (polling) for the next packet from the opponent; "" when the relay failed.
    std::string Receive() {
        // Packets left over from an earlier reply are handed out first, without a poll. Otherwise
        // up to six polls are made, and the seventh pass gives up.
        for (int empty = 0; pending_.empty(); ++empty) {
            if (empty > 5) return "";  // ten quiet seconds: the other side has stopped
            Json::Value body;
            body["session"] = session_;
            body["after"] = after_;
            body["known"] = known_;
            const Json::Value reply = Call("poll", body);
            // The kind is tested before the lookup, since a null value means that the call failed
            // and looking up a name in a list or a string would throw.
            if (!reply.isObject() || reply["result"].asString() != "1") return "";
            if (reply["opponent"].isString()) known_ = reply["opponent"].asString();
            if (reply["next"].isString()) after_ = reply["next"].asString();
            // One reply may bring several packets. They queue in order, and the following calls
            // take them one at a time.
            for (const Json::Value& p : reply["packets"]) pending_.push_back(p.asString());
        }
        const std::string first = pending_.front();
        pending_.erase(pending_.begin());
        return first;
    }
    void Leave() {
        Json::Value body;
        body["session"] = session_;
        Call("leave", body);
    }

private:
    // Sends one operation for this room and returns the parsed reply, or a null value when the
    // transport failed. The ten-second limit also bounds a poll that the relay holds open.
    Json::Value Call(const char* op, const Json::Value& body) {
        pf::HttpRequest request;
        request.url = base_ + op + "?room=" + room_;
        request.body = Write(body);
        request.headers = {"Content-Type: application/json"};
        request.timeoutSeconds = 10;
        const pf::HttpResponse response = transport_.perform(request);
        Json::Value reply;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (response.succeed)
            reader->parse(response.data.data(), response.data.data() + response.data.size(), &reply,
                          nullptr);
        return reply;
    }

    pf::CurlTransport transport_;
    std::string base_, room_, session_;
    std::string after_ = "0", known_ = "0";
    std::vector<std::string> pending_;
};

}  // namespace

// Exits with 2 for bad arguments or an unreadable key, 1 when any room failed or nothing was
// measured, and 0 otherwise.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch and ends in the usage
        // text.
        const bool value = i + 1 < argc;
        if (arg == "--key-file" && value) {
            o.keyFile = argv[++i];
        } else if (arg == "--ca" && value) {
            o.ca = argv[++i];
        } else if (arg == "--rooms" && value) {
            o.rooms = std::max(1, atoi(argv[++i]));
        } else if (arg == "--packets" && value) {
            o.packets = std::max(1, atoi(argv[++i]));
        } else if (arg.rfind("--", 0) != 0 && o.url.empty()) {
            o.url = arg;
        } else {
            fprintf(stderr,
                    "usage: tamble-match-rtt URL --key-file FILE [--ca FILE] [--rooms N] "
                    "[--packets N]\n");
            return 2;
        }
    }
    std::string key, error;
    if (o.url.empty() || !tamble::ReadSnsKeyFile(o.keyFile, &key, &error)) {
        fprintf(stderr, "tamble-match-rtt: %s\n", o.url.empty() ? "no URL" : error.c_str());
        return 2;
    }

    // Guards samples and failures, which the room threads share.
    std::mutex mutex;
    std::vector<double> samples;
    int failures = 0;
    std::vector<std::thread> threads;
    for (int r = 0; r < o.rooms; ++r) {
        // The room number is copied because the loop changes it while the thread runs. Everything
        // else is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, r] {
            const std::string room = "bench-" + std::to_string(r);
            Player a(o, key, room, "bench-a-" + std::to_string(r));
            Player b(o, key, room, "bench-b-" + std::to_string(r));
            if (!a.ok() || !b.ok()) {
                std::lock_guard<std::mutex> lock(mutex);
                ++failures;
                return;
            }
            // Plays the opponent: it returns each packet unchanged, and stops after the agreed
            // count or when nothing more arrives. That second end lets the join below finish even
            // if the first player breaks off early.
            std::thread echo([&] {
                for (int i = 0; i < o.packets; ++i) {
                    const std::string packet = b.Receive();
                    if (packet.empty()) return;
                    b.Send(packet);
                }
            });
            std::vector<double> mine;
            int lost = 0;
            for (int i = 0; i < o.packets; ++i) {
                // The counter makes each packet of a room different, for example 2;1;1;7;0; for
                // the eighth, so an earlier packet cannot pass for the answer.
                const std::string packet = "2;1;1;" + std::to_string(i) + ";0;";
                const Clock::time_point start = Clock::now();
                a.Send(packet);
                // A wrong packet or an empty string ends this room's run, so a room adds at most
                // one failure here.
                if (a.Receive() != packet) {
                    ++lost;
                    break;
                }
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            // The echo thread still uses the second player, so it must end before that player
            // leaves.
            echo.join();
            a.Leave();
            b.Leave();
            std::lock_guard<std::mutex> lock(mutex);
            samples.insert(samples.end(), mine.begin(), mine.end());
            failures += lost;
        });
    }
    for (std::thread& t : threads) t.join();
    // Must come before the figures below: the mean divides by the count, and the percentile
    // subtracts one from it.
    if (samples.empty()) {
        fprintf(stderr, "tamble-match-rtt: no round trip completed\n");
        return 1;
    }
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples) sum += s;
    const auto at = [&](double q) {
        // Picks a measured value without interpolating: of 10 sorted samples, 0.5 takes index 5
        // and 0.99 takes index 9.
        return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
    };
    printf(
        "match round trip: %d rooms, %zu packets, p50 %.2f ms, p99 %.2f ms, mean %.2f ms, "
        "failures %d\n",
        o.rooms, samples.size(), at(0.5), at(0.99), sum / samples.size(), failures);
    return failures ? 1 : 0;
}
