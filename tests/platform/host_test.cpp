// The host table and its callback queues: lookups by name and signature, the call observer, and
// callbacks posted now or for a time on the app's clock.
#include "platform/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"

namespace {

// The host is one shared object, so it is reset on both sides of a test: functions, observer and
// queued callbacks left by one test would show up in the next. The virtual clock starts at 1000,
// which the due times given to postAt are measured against.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Host::get().reset();
        pf::UseVirtualClock(1000);
    }
    void TearDown() override {
        pf::Host::get().reset();
        pf::UseWallClock();
    }
    pf::Host& host = pf::Host::get();
    // Callbacks append to this, so it shows both which ones ran and in what order.
    std::vector<std::string> ran;
};

TEST_F(HostTest, MethodsAreFoundByNameAndSignatureAndEveryCallIsObserved) {
    host.provide("PhoneSize", "()[B", [](const auto&) { return pf::HostValue::Bytes("1;2;"); });
    host.provide("PhoneSize", "(I)V", [](const auto&) { return pf::HostValue::Int(7); });
    // Name and signature are not one run-together text: "Phone" + "Size()[B" is another method.
    EXPECT_FALSE(host.has("Phone", "Size()[B"));
    std::vector<std::string> seen;
    host.observeCalls([&](std::string_view n, std::string_view s) {
        seen.push_back(std::string(n) + " " + std::string(s));
    });
    EXPECT_EQ(host.call("PhoneSize", "()[B")->bytes, "1;2;");
    EXPECT_EQ(host.call("PhoneSize", "(I)V")->i, 7);
    // A call that finds no method gives an empty result, yet the observer still hears of it.
    EXPECT_FALSE(host.call("Missing", "()V"));
    host.provide("PhoneSize", "(I)V", [](const auto&) { return pf::HostValue::Int(8); });
    EXPECT_EQ(host.call("PhoneSize", "(I)V")->i, 8) << "provided again, replaced";
    host.remove("PhoneSize", "(I)V");
    EXPECT_FALSE(host.call("PhoneSize", "(I)V"));
    EXPECT_TRUE(host.has("PhoneSize", "()[B"));
    // Five calls, five entries, whether or not a method was found. The has() and provide() calls
    // in between add none.
    EXPECT_EQ(seen, (std::vector<std::string>{"PhoneSize ()[B", "PhoneSize (I)V", "Missing ()V",
                                              "PhoneSize (I)V", "PhoneSize (I)V"}));
    host.reset();
    host.call("Missing", "()V");
    EXPECT_EQ(seen.size(), 5u) << "reset removes the observer";
}

TEST_F(HostTest, ADelayedCallbackRunsOnceItsTimeComesAheadOfWhatWasPostedSince) {
    // The later one is posted first, so the order seen below can only come from the due times.
    host.postAt(1100, [this] { ran.push_back("due at 1100"); });
    host.postAt(1050, [this] { ran.push_back("due at 1050"); });
    host.runCallbacks();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(host.pendingCallbacks(), 2u);
    // Each of these steps moves the clock on by 50, so the first makes only the 1050 callback due.
    pf::AdvanceVirtualFrame(20);  // 1050
    host.post([this] { ran.push_back("posted"); });
    host.runCallbacks();
    EXPECT_EQ(ran, (std::vector<std::string>{"due at 1050", "posted"}));
    pf::AdvanceVirtualFrame(20);  // 1100
    host.runCallbacks();
    // The second run at the same time shows that a callback leaves the queue once it has run.
    host.runCallbacks();
    EXPECT_EQ(ran, (std::vector<std::string>{"due at 1050", "posted", "due at 1100"}));
    EXPECT_EQ(host.pendingCallbacks(), 0u);
}

TEST_F(HostTest, CallbacksPostedWhileTheQueueRunsWaitForTheNextRun) {
    host.post([this] {
        ran.push_back("first");
        host.post([this] { ran.push_back("second"); });
        // Time 0 is long past, but the callback still waits for the next run. There it goes ahead
        // of "second", although it was posted after it.
        host.postAt(0, [this] { ran.push_back("late"); });
    });
    host.runCallbacks();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    host.runCallbacks();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "late", "second"}));
    // The clock stays at 1000, so this one is still queued when reset drops it.
    host.postAt(5000, [this] { ran.push_back("never"); });
    host.reset();
    EXPECT_EQ(host.pendingCallbacks(), 0u);
}

}  // namespace
