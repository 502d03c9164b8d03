/*
 * Looks up methods by name and signature, and runs queued callbacks in batches. post fills
 * pending_, postAt fills delayed_, and runCallbacks gathers what is due from both into running_
 * before running it. There is no locking, so all of this belongs to one thread.
 */
#include "platform/host.h"

#include "platform/clock.h"

namespace pf {

// Room for a busy frame's callbacks from the start.
Host::Host() {
    pending_.reserve(16);
    running_.reserve(16);
    delayed_.reserve(4);
}

Host& Host::get() {
    static Host host;
    return host;
}

void Host::provide(std::string_view name, std::string_view signature, Method method) {
    const auto it = methods_.find(KeyView{name, signature});
    if (it != methods_.end()) {
        it->second = std::move(method);
        return;
    }
    methods_.emplace(Key{std::string(name), std::string(signature)}, std::move(method));
}

void Host::remove(std::string_view name, std::string_view signature) {
    const auto it = methods_.find(KeyView{name, signature});
    if (it != methods_.end()) methods_.erase(it);
}

bool Host::has(std::string_view name, std::string_view signature) const {
    return methods_.find(KeyView{name, signature}) != methods_.end();
}

std::optional<HostValue> Host::call(std::string_view name, std::string_view signature,
                                    const std::vector<HostValue>& args) {
    if (observer_) observer_(name, signature);
    const auto it = methods_.find(KeyView{name, signature});
    if (it == methods_.end()) return std::nullopt;
    return it->second(args);
}

void Host::post(std::function<void()> callback) {
    pending_.push_back(std::move(callback));
}

void Host::postAt(int64_t dueMs, std::function<void()> callback) {
    delayed_.push_back({dueMs, std::move(callback)});
}

void Host::runCallbacks() {
    // What was due waited in the queue before anything of the last frame was posted.
    running_.clear();
    const int64_t now = NowMilliseconds();
    size_t kept = 0;
    for (Delayed& d : delayed_) {
        if (d.dueMs <= now) {
            // Due callbacks run in the order they were added, not by dueMs.
            running_.push_back(std::move(d.callback));
        } else {
            // Waiting entries are packed to the front in order: at time 10, entries due at 5, 20
            // and 30 leave 20 and 30 in slots 0 and 1. An entry already in place is not moved onto
            // itself.
            if (&delayed_[kept] != &d) delayed_[kept] = std::move(d);
            ++kept;
        }
    }
    delayed_.resize(kept);
    for (auto& callback : pending_) running_.push_back(std::move(callback));
    pending_.clear();
    // A callback may post more (into pending_) or run frames of its own; run our copy.
    std::vector<std::function<void()>> due;
    // Taken into a local, since a callback that calls runCallbacks clears running_ and would
    // destroy the functions being run.
    due.swap(running_);
    for (auto& callback : due) callback();
    due.clear();
    if (running_.empty()) running_.swap(due);
}

void Host::reset() {
    methods_.clear();
    observer_ = nullptr;
    pending_.clear();
    running_.clear();
    delayed_.clear();
}

}  // namespace pf
