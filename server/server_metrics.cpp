/*
 * Keeps running totals and renders them as text that a Prometheus scraper reads. Request counts
 * and the latency histogram change together under one mutex, while store errors and open
 * connections are atomics that need no lock. Store failures arrive through a wrapper that forwards
 * calls to the real store and looks at the status on its way back.
 */
#include "server/server_metrics.h"

#include <cstdio>

namespace tamble {

namespace {

class CountingStore final : public PlayerStore {
public:
    CountingStore(std::unique_ptr<PlayerStore> inner, ServerMetrics* metrics)
        : inner_(std::move(inner)), metrics_(metrics) {}

    StoreStatus Login(const std::string& account, const std::string& keyHash, int64_t now,
                      PlayerRecord* player) override {
        return Count(inner_->Login(account, keyHash, now, player));
    }
    StoreStatus Find(int64_t userCode, PlayerRecord* player) override {
        return Count(inner_->Find(userCode, player));
    }
    StoreStatus ApplyPoints(const PointsChange& change, PointsResult* result) override {
        return Count(inner_->ApplyPoints(change, result));
    }
    StoreStatus AddRegistration(const std::string& regId, int64_t now) override {
        return Count(inner_->AddRegistration(regId, now));
    }

private:
    // kError is the one status that counts. Others, such as kNotFound, are ordinary answers and go
    // through uncounted.
    StoreStatus Count(StoreStatus status) {
        if (status == StoreStatus::kError) metrics_->CountStoreError();
        return status;
    }

    std::unique_ptr<PlayerStore> inner_;
    // Not owned: the metrics must outlive this store, which counts into them for as long as it is
    // called.
    ServerMetrics* metrics_;
};

}  // namespace

// Upper limits in seconds. They must stay in ascending order, because CountRequest stops at the
// first one that is not exceeded, and their number must match kBuckets.
const double ServerMetrics::kBounds[kBuckets] = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                 0.05,   0.1,   0.25,   0.5,   1.0};

void ServerMetrics::CountRequest(const std::string& command, int result, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{command, result}];
    // Each request lands in one bucket: 0.003 s passes the first three limits and stops at 0.005,
    // index 3. A request of 2 s passes all 11 and lands in index 11, the +Inf bucket.
    int bucket = 0;
    while (bucket < kBuckets && seconds > kBounds[bucket]) ++bucket;
    ++buckets_[bucket];
    ++count_;
    sum_ += seconds;
}

std::string ServerMetrics::Text() const {
    std::string text;
    // Each snprintf below has to fit in here; a longer text would be cut and lose its final
    // newline, running into the next line.
    char line[160];
    text +=
        "# HELP tamble_requests_total Game requests answered, by command and result.\n"
        "# TYPE tamble_requests_total counter\n";
    // Held to the end, so that the buckets, the sum and the count describe the same set of
    // requests.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, count] : requests_) {
        snprintf(line, sizeof line, "tamble_requests_total{command=\"%s\",result=\"%d\"} %llu\n",
                 key.first.c_str(), key.second, static_cast<unsigned long long>(count));
        text += line;
    }
    text +=
        "# HELP tamble_request_seconds Time from a request's headers to its reply.\n"
        "# TYPE tamble_request_seconds histogram\n";
    // The format wants each bucket to include the smaller ones, while buckets_ holds separate
    // counts: 2, 0, 3 is written as 2, 2, 5. The +Inf line therefore equals count_.
    uint64_t cumulative = 0;
    for (int i = 0; i <= kBuckets; ++i) {
        cumulative += buckets_[i];
        if (i < kBuckets)
            snprintf(line, sizeof line, "tamble_request_seconds_bucket{le=\"%g\"} %llu\n",
                     kBounds[i], static_cast<unsigned long long>(cumulative));
        else
            snprintf(line, sizeof line, "tamble_request_seconds_bucket{le=\"+Inf\"} %llu\n",
                     static_cast<unsigned long long>(cumulative));
        text += line;
    }
    snprintf(line, sizeof line,
             "tamble_request_seconds_sum %.6f\ntamble_request_seconds_count %llu\n", sum_,
             static_cast<unsigned long long>(count_));
    text += line;
    snprintf(line, sizeof line,
             "# HELP tamble_store_errors_total Store calls that failed.\n"
             "# TYPE tamble_store_errors_total counter\n"
             "tamble_store_errors_total %llu\n",
             static_cast<unsigned long long>(storeErrors_.load()));
    text += line;
    snprintf(line, sizeof line,
             "# HELP tamble_open_connections Client connections open now.\n"
             "# TYPE tamble_open_connections gauge\n"
             "tamble_open_connections %lld\n",
             static_cast<long long>(open_.load()));
    text += line;
    return text;
}

std::unique_ptr<PlayerStore> CountStoreErrors(std::unique_ptr<PlayerStore> store,
                                              ServerMetrics* metrics) {
    return std::make_unique<CountingStore>(std::move(store), metrics);
}

}  // namespace tamble
