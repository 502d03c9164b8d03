// What /metrics reports, in the Prometheus text format: requests by command and result, a
// latency histogram, store errors and open connections. Counters only grow; safe from any
// thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "server/player_store.h"

namespace tamble {

class ServerMetrics {
public:
    // `command` "cmd000" to "cmd004", or "none" for a request refused before its command was
    // known; `result` the reply's result number (0 when it had none).
    void CountRequest(const std::string& command, int result, double seconds);
    void CountStoreError() { storeErrors_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionOpened() { open_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionClosed() { open_.fetch_sub(1, std::memory_order_relaxed); }

    std::string Text() const;

private:
    static constexpr int kBuckets = 11;
    static const double kBounds[kBuckets];

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, uint64_t> requests_;
    uint64_t buckets_[kBuckets + 1] = {};  // the last one: +Inf
    uint64_t count_ = 0;
    double sum_ = 0;
    std::atomic<uint64_t> storeErrors_{0};
    std::atomic<int64_t> open_{0};
};

// A store that counts its failures into `metrics` and otherwise passes every call through.
std::unique_ptr<PlayerStore> CountStoreErrors(std::unique_ptr<PlayerStore> store,
                                              ServerMetrics* metrics);

}  // namespace tamble
