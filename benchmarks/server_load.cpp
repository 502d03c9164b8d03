// tamble-server-load: drives running game servers (plain HTTP on loopback) as many players do,
// and prints requests/s, p50, p99 and errors. Each client thread owns its share of the accounts
// and talks to one of the servers given (client i to server i mod n, as a balancer keeps a
// kept-alive connection on one server); the logins that hand out the keys come
// first and are not timed. The timed mix: 70% coin changes, 20% coin checks, 10% logins.
//   tamble-server-load --url URL [--url URL]... [--clients 32] [--accounts 200]
//                      [--requests 20000] [--new-connections]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/e2e/plain_http.h"
#include "server/reply_scan.h"

namespace {

using server_test::PlainHttpClient;
using server_test::ScanInt;
using server_test::ScanMember;
using server_test::Sent;

struct Options {
    std::vector<std::string> urls;
    int clients = 32;
    int accounts = 200;
    int requests = 20000;
    bool newConnections = false;
};

// The game-service proof that a login carries; the one place to make it a signed token.
std::string SnsKey(const std::string& account) {
    return "sns-" + account;
}

struct Player {
    std::string account;
    std::string userCode;
    std::string key;
};

std::string LoginBody(const Player& player) {
    return R"({"cmd":"cmd001","game_code":"tamble","sns_key":")" + SnsKey(player.account) +
           R"(","account":")" + player.account + "\"}";
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--url" && hasValue) {
            options->urls.push_back(argv[++i]);
        } else if (arg == "--clients" && hasValue) {
            options->clients = std::atoi(argv[++i]);
        } else if (arg == "--accounts" && hasValue) {
            options->accounts = std::atoi(argv[++i]);
        } else if (arg == "--requests" && hasValue) {
            options->requests = std::atoi(argv[++i]);
        } else if (arg == "--new-connections") {
            options->newConnections = true;
        } else {
            return false;
        }
    }
    return !options->urls.empty() && options->clients > 0 && options->accounts > 0 &&
           options->requests > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        fprintf(stderr,
                "usage: tamble-server-load --url URL [--url URL]... [--clients N] "
                "[--accounts N] [--requests N] [--new-connections]\n");
        return 2;
    }
    const int clients = std::min(options.clients, options.accounts);
    const std::string run = std::to_string(std::random_device()());
    std::atomic<int> next{0};
    std::atomic<int> errors{0};
    std::atomic<int> unanswered{0};
    std::atomic<bool> go{false};
    std::atomic<int> ready{0};
    std::vector<std::vector<double>> latencies(clients);

    const auto client = [&](int index) {
        PlainHttpClient connection(options.urls[index % options.urls.size()]);
        std::vector<Player> players;
        for (int a = index; a < options.accounts; a += clients)
            players.push_back({"load-" + run + "-" + std::to_string(a), "", ""});
        const auto post = [&](const std::string& body, std::string* reply) {
            const bool answered = connection.Post(body, reply) == Sent::kAnswered;
            if (!answered) ++unanswered;
            if (options.newConnections) connection.Close();
            const int result = answered ? ScanInt(*reply, "result") : 0;
            return result == 1 || result == 3 || result == 8;  // what the game plays on with
        };
        const auto login = [&](Player& player) {
            std::string reply;
            if (!post(LoginBody(player), &reply)) return false;
            player.userCode = ScanMember(reply, "user_code");
            player.key = ScanMember(reply, "login_key");
            return true;
        };
        for (Player& player : players)
            if (!login(player)) ++errors;
        // An idle connection must not hold a server thread while the others log in.
        connection.Close();
        ++ready;
        while (!go) std::this_thread::yield();

        std::mt19937 random(static_cast<unsigned>(index));
        std::string reply;
        while (next++ < options.requests) {
            Player& player = players[random() % players.size()];
            const int roll = static_cast<int>(random() % 10);
            const auto start = std::chrono::steady_clock::now();
            bool ok;
            if (roll == 0) {
                ok = login(player);
            } else if (roll < 3) {
                ok = post(R"({"cmd":"cmd002","game_code":"tamble","user_code":")" +
                              player.userCode + "\"}",
                          &reply);
            } else {
                const int amount = static_cast<int>(random() % 9) - 3;
                ok = post(R"({"cmd":"cmd003","login_key":")" + player.key +
                              R"(","game_code":"tamble","user_code":")" + player.userCode +
                              R"(","amount":")" + std::to_string(amount) +
                              R"(","user_data":"stage;3;"})",
                          &reply);
            }
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            latencies[index].push_back(took.count());
            if (!ok) ++errors;
        }
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) threads.emplace_back(client, i);
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    go = true;
    for (std::thread& thread : threads) thread.join();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    std::vector<double> all;
    for (const std::vector<double>& some : latencies)
        all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    const auto percentile = [&](double p) {
        return all.empty() ? 0.0
                           : all[std::min(all.size() - 1, static_cast<size_t>(p * all.size()))];
    };
    printf(
        "%zu requests, %d clients, %zu servers, %s: %.0f requests/s, p50 %.1f ms, p99 %.1f ms, "
        "%d errors (%d unanswered)\n",
        all.size(), clients, options.urls.size(),
        options.newConnections ? "a new connection per request" : "kept-alive connections",
        all.size() / seconds.count(), percentile(0.50), percentile(0.99), errors.load(),
        unanswered.load());
    return errors == 0 ? 0 : 1;
}
