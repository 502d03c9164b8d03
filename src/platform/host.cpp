#include "platform/host.h"

namespace pf {

Host& Host::get() {
    static Host host;
    return host;
}

void Host::provide(const std::string& name, const std::string& signature, Method method) {
    methods_[name + signature] = std::move(method);
}

void Host::remove(const std::string& name, const std::string& signature) {
    methods_.erase(name + signature);
}

bool Host::has(const std::string& name, const std::string& signature) const {
    return methods_.count(name + signature) != 0;
}

std::optional<HostValue> Host::call(const std::string& name, const std::string& signature,
                                    const std::vector<HostValue>& args) {
    callLog_.push_back(name + " " + signature);
    auto it = methods_.find(name + signature);
    if (it == methods_.end()) return std::nullopt;
    return it->second(args);
}

void Host::post(std::function<void()> callback) {
    pending_.push_back(std::move(callback));
}

void Host::runCallbacks() {
    std::vector<std::function<void()>> due;
    due.swap(pending_);
    for (auto& callback : due) callback();
}

void Host::reset() {
    methods_.clear();
    callLog_.clear();
    pending_.clear();
}

}  // namespace pf
