// The host activity: a table of static methods by name and signature, and a queue of native
// callbacks that the host posts and the app runs on the main thread between frames.
//
// Signatures use the host's notation: "()V", "(I)V", "()[B", "([B[B)I", ... Texts cross as
// byte strings without terminator; `I` and `J` as 64-bit integers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pf {

struct HostValue {
    enum Type : uint8_t { kVoid, kInt, kBytes } type = kVoid;
    int64_t i = 0;
    std::string bytes;

    static HostValue Void() { return {}; }
    static HostValue Int(int64_t v) { return {kInt, v, {}}; }
    static HostValue Bytes(std::string b) { return {kBytes, 0, std::move(b)}; }
};

class Host {
public:
    using Method = std::function<HostValue(const std::vector<HostValue>& args)>;

    static Host& get();

    void provide(const std::string& name, const std::string& signature, Method method);
    void remove(const std::string& name, const std::string& signature);
    bool has(const std::string& name, const std::string& signature) const;
    // nullopt when the method is missing: the caller skips it, as on the phone.
    std::optional<HostValue> call(const std::string& name, const std::string& signature,
                                  const std::vector<HostValue>& args = {});
    // Every call made, provided or not, as "name signature" (tests and the log).
    const std::vector<std::string>& callLog() const { return callLog_; }

    // Native callbacks: posted from anywhere on the main thread, run by runCallbacks().
    void post(std::function<void()> callback);
    // Runs what was posted before this call; callbacks posted meanwhile wait for the next.
    void runCallbacks();
    size_t pendingCallbacks() const { return pending_.size(); }

    // Empties the table, the log and the queue (tests).
    void reset();

private:
    Host() = default;
    std::map<std::string, Method> methods_;  // key: name + signature
    std::vector<std::string> callLog_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace pf
