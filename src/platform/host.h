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
#include <string_view>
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

    // Sees every call, provided or not, before it runs (tests watch the calls through it).
    using CallObserver = std::function<void(std::string_view name, std::string_view signature)>;

    void provide(std::string_view name, std::string_view signature, Method method);
    void remove(std::string_view name, std::string_view signature);
    bool has(std::string_view name, std::string_view signature) const;
    // nullopt when the method is missing: the caller skips it, as on the phone. A call looks its
    // method up without allocating: the frame loop makes calls every frame.
    std::optional<HostValue> call(std::string_view name, std::string_view signature,
                                  const std::vector<HostValue>& args = {});
    // One observer at most; nullptr removes it.
    void observeCalls(CallObserver observer) { observer_ = std::move(observer); }

    // Native callbacks: posted from anywhere on the main thread, run by runCallbacks().
    void post(std::function<void()> callback);
    // Posted to run on the first runCallbacks() once the app's clock reaches `dueMs`; it waits
    // without being posted again every frame.
    void postAt(int64_t dueMs, std::function<void()> callback);
    // Runs the delayed callbacks now due, then what was posted before this call; callbacks posted
    // meanwhile wait for the next. The queues keep their room, so a quiet frame allocates nothing.
    void runCallbacks();
    size_t pendingCallbacks() const { return pending_.size() + delayed_.size(); }

    // Empties the table and the queue and removes the observer (tests).
    void reset();

private:
    struct Key {
        std::string name, signature;
    };
    struct KeyView {
        std::string_view name, signature;
    };
    // Orders keys and views of keys alike, so that a lookup needs no key of its own.
    struct KeyLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const std::string_view an = a.name, bn = b.name;
            if (an != bn) return an < bn;
            return std::string_view(a.signature) < std::string_view(b.signature);
        }
    };

    Host();
    std::map<Key, Method, KeyLess> methods_;
    CallObserver observer_;
    struct Delayed {
        int64_t dueMs;
        std::function<void()> callback;
    };
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
    std::vector<Delayed> delayed_;
};

}  // namespace pf
