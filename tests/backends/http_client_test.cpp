/*
 * Follows requests through the process-wide HTTP client, from send() over a transport to the
 * callback, which runs in dispatchResponses(). One test transport blocks in perform() and is
 * steered through a lock and a condition variable; the other keeps completions for the test to
 * finish by hand. Callbacks append to delivered_, which has no lock because they are expected on
 * the dispatching thread. The client outlives each test, so TearDown shuts it down and resets its
 * transport and mode.
 */
#include "platform/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Answers "reply:<body>" with status 200; can hold every exchange until released, and may
// sleep a little to let the main thread run ahead.
class FakeTransport : public pf::HttpTransport {
public:
    explicit FakeTransport(bool held = false) : held_(held) {}

    // Runs on the client's side while the test thread watches the counters: it counts the start,
    // waits while held, sleeps if asked, counts the finish and then returns the reply.
    pf::HttpResponse perform(const pf::HttpRequest& request) override {
        std::unique_lock<std::mutex> lock(mutex_);
        ++started_;
        // One condition variable serves held_, started_ and performed_. Waiters may want different
        // things, so all are woken and each checks its own condition again.
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
        // Sleeping with the lock held would block release() and both wait methods for that time.
        lock.unlock();
        if (sleepMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs_));
        lock.lock();
        // Counted before the reply is returned, so waitPerformed() can wake the test a moment
        // before the client has the completion. Tests that go on to expect a delivery therefore
        // switch to synchronous dispatch first.
        ++performed_;
        changed_.notify_all();
        pf::HttpResponse response;
        response.succeed = true;
        response.responseCode = 200;
        response.data = "reply:" + request.body;
        return response;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Returns at once if the count is already reached. There is no timeout: a count that is never
    // reached hangs the test.
    void waitStarted(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= n; });
    }
    void waitPerformed(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return performed_ >= n; });
    }
    // Read without the lock, so it has to be set before the transport is given to the client.
    int sleepMs_ = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_;
    int started_ = 0;
    int performed_ = 0;
};

struct Delivery {
    std::string tag;
    std::string data;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Shutdown goes first, so that no exchange is still running when the transport is taken
        // away.
        client().shutdown();
        client().setTransport(nullptr);
        client().setSynchronous(false);
    }
    static pf::HttpClient& client() { return pf::HttpClient::get(); }

    // The tag is also the body, so the reply "reply:a" can be matched with the request "a". The
    // callback holds this fixture; the shutdown in TearDown drops what was not delivered before
    // the fixture is destroyed.
    void send(const std::string& tag) {
        pf::HttpRequest request;
        request.url = "http://game.invalid/api";
        request.body = tag;
        request.tag = tag;
        request.callback = [this](const pf::HttpResponse& r) {
            delivered_.push_back({r.request.tag, r.data, std::this_thread::get_id()});
        };
        client().send(std::move(request));
    }
    std::vector<std::string> deliveredTags() const {
        std::vector<std::string> tags;
        for (const Delivery& d : delivered_) tags.push_back(d.tag);
        return tags;
    }

    std::vector<Delivery> delivered_;
};

TEST_F(HttpClientTest, CallbacksRunOnlyInDispatchOnTheCallingThreadInSendOrder) {
    auto transport = std::make_shared<FakeTransport>();
    transport->sleepMs_ = 2;
    client().setTransport(transport);
    for (const char* tag : {"a", "b", "c", "d"}) send(tag);
    transport->waitPerformed(4);
    EXPECT_THAT(delivered_, IsEmpty()) << "completions must wait for the main thread";

    // All four exchanges are counted as performed, but the last reply may still be on its way into
    // the client. Synchronous dispatch waits for it, which makes the next check independent of
    // timing.
    client().setSynchronous(true);
    client().dispatchResponses();
    EXPECT_THAT(deliveredTags(), ElementsAre("a", "b", "c", "d"));
    for (const Delivery& d : delivered_) {
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        EXPECT_EQ(d.data, "reply:" + d.tag);
    }
    EXPECT_EQ(client().pending(), 0u);
}

TEST_F(HttpClientTest, PendingCountsSentUntilDelivered) {
    auto transport = std::make_shared<FakeTransport>(/*held=*/true);
    client().setTransport(transport);
    EXPECT_EQ(client().pending(), 0u);
    send("a");
    send("b");
    send("c");
    transport->waitStarted(1);
    // Only the first request is known to have started; those still queued count as pending too.
    EXPECT_EQ(client().pending(), 3u);
    // Must stay non-synchronous here: the transport is held, so a dispatch that waits would never
    // return.
    client().dispatchResponses();  // nothing finished yet
    EXPECT_THAT(delivered_, IsEmpty());
    EXPECT_EQ(client().pending(), 3u);

    transport->release();
    transport->waitPerformed(3);
    client().setSynchronous(true);
    client().dispatchResponses();
    EXPECT_EQ(client().pending(), 0u);
    EXPECT_THAT(deliveredTags(), ElementsAre("a", "b", "c"));
}

TEST_F(HttpClientTest, SynchronousDispatchWaitsForEveryRequestSent) {
    auto transport = std::make_shared<FakeTransport>();
    transport->sleepMs_ = 5;
    client().setTransport(transport);
    client().setSynchronous(true);
    send("a");
    send("b");
    send("c");
    // Nothing waits for the transport before this line. With 5 ms per exchange the replies are not
    // ready yet, so dispatch itself has to do the waiting.
    client().dispatchResponses();
    EXPECT_THAT(deliveredTags(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(client().pending(), 0u);
    client().dispatchResponses();  // nothing left: must not block
    EXPECT_EQ(delivered_.size(), 3u);
}

TEST_F(HttpClientTest, ARequestSentFromACallbackIsDeliveredNextDispatch) {
    client().setTransport(std::make_shared<FakeTransport>());
    client().setSynchronous(true);
    pf::HttpRequest first;
    first.tag = "first";
    first.callback = [this](const pf::HttpResponse&) {
        delivered_.push_back({"first", "", std::this_thread::get_id()});
        // Sent while a synchronous dispatch is running. That dispatch must not wait for it, or a
        // callback that always sends again would keep it from ever returning.
        send("retry");
    };
    client().send(std::move(first));
    client().dispatchResponses();
    EXPECT_THAT(deliveredTags(), ElementsAre("first"));
    EXPECT_EQ(client().pending(), 1u);
    client().dispatchResponses();
    EXPECT_THAT(deliveredTags(), ElementsAre("first", "retry"));
}

TEST_F(HttpClientTest, WithoutATransportRequestsFail) {
    client().setSynchronous(true);
    pf::HttpResponse seen;
    pf::HttpRequest request;
    request.callback = [&seen](const pf::HttpResponse& r) { seen = r; };
    client().send(std::move(request));
    client().dispatchResponses();
    // Without a transport the request is not lost: its callback still runs in dispatch, with code
    // 0, as no server has answered.
    EXPECT_FALSE(seen.succeed);
    EXPECT_EQ(seen.responseCode, 0);
    EXPECT_EQ(seen.error, "no transport");
}

TEST_F(HttpClientTest, ShutdownDropsUndeliveredCompletions) {
    auto transport = std::make_shared<FakeTransport>();
    client().setTransport(transport);
    send("done-1");
    send("done-2");
    // Both exchanges are done, but their callbacks are still waiting for a dispatch. Shutdown has
    // to discard them and bring pending back to zero.
    transport->waitPerformed(2);
    client().shutdown();
    EXPECT_EQ(client().pending(), 0u);
    client().dispatchResponses();
    EXPECT_THAT(delivered_, IsEmpty());
}

TEST_F(HttpClientTest, ShutdownDuringAnExchangeWaitsForItAndDropsTheRest) {
    auto transport = std::make_shared<FakeTransport>(/*held=*/true);
    client().setTransport(transport);
    send("in-progress");
    send("queued");
    transport->waitStarted(1);
    // Shutdown waits for the exchange in progress, and this thread is the one that releases it.
    // Called here before release(), it would wait forever, so it gets its own thread.
    std::thread stopper([] { pf::HttpClient::get().shutdown(); });
    // Release and shutdown may happen in either order. The checks hold for both, since nothing is
    // dispatched until the stopper has been joined.
    transport->release();
    stopper.join();
    EXPECT_EQ(client().pending(), 0u);
    client().dispatchResponses();
    EXPECT_THAT(delivered_, IsEmpty());

    // The client is process-wide: it must serve again after a shutdown.
    client().setSynchronous(true);
    send("after");
    client().dispatchResponses();
    EXPECT_THAT(deliveredTags(), ElementsAre("after"));
}

// A transport that cannot block (the browser's fetch): it keeps each exchange's completion,
// and the test finishes them, in any order, as the page's event loop would.
class StartingTransport : public pf::HttpTransport {
public:
    // Counted so that a test can prove the client did not fall back to the blocking path.
    pf::HttpResponse perform(const pf::HttpRequest&) override {
        ++performed;
        return {};
    }
    // Returning true says that the exchange is under way and that done will be called later. The
    // body is copied because the request is only a reference.
    bool start(const pf::HttpRequest& request,
               std::function<void(pf::HttpResponse)> done) override {
        started.push_back({request.body, std::move(done)});
        return true;
    }
    // Runs the stored completion on the thread of the caller. The index is the position in start
    // order and must be below started.size().
    void finish(size_t index) {
        pf::HttpResponse response;
        response.succeed = true;
        response.responseCode = 200;
        response.data = "reply:" + started[index].first;
        started[index].second(std::move(response));
    }
    std::vector<std::pair<std::string, std::function<void(pf::HttpResponse)>>> started;
    int performed = 0;
};

TEST_F(HttpClientTest, AStartingTransportNeedsNoWorkerAndDeliversAsItFinishes) {
    auto transport = std::make_shared<StartingTransport>();
    client().setTransport(transport);
    send("first");
    send("second");
    // Both are started by send() alone, before a dispatch and without the first having finished.
    ASSERT_EQ(transport->started.size(), 2u);
    EXPECT_EQ(client().pending(), 2u);
    client().dispatchResponses();
    EXPECT_THAT(delivered_, IsEmpty());  // nothing finished yet

    // Finishing the second request first shows that delivery follows the order of completion here,
    // not the order of sending.
    transport->finish(1);
    EXPECT_THAT(delivered_, IsEmpty());  // only dispatch delivers
    client().dispatchResponses();
    ASSERT_THAT(deliveredTags(), ElementsAre("second"));
    EXPECT_EQ(delivered_[0].data, "reply:second");
    EXPECT_EQ(delivered_[0].thread, std::this_thread::get_id());
    EXPECT_EQ(client().pending(), 1u);

    transport->finish(0);
    client().dispatchResponses();
    EXPECT_THAT(deliveredTags(), ElementsAre("second", "first"));
    EXPECT_EQ(client().pending(), 0u);
    EXPECT_EQ(transport->performed, 0);
}

TEST_F(HttpClientTest, AReplyFinishingAfterShutdownIsDropped) {
    auto transport = std::make_shared<StartingTransport>();
    client().setTransport(transport);
    send("late");
    client().shutdown();
    // The transport still holds the completion after shutdown, so the client must accept the call
    // and ignore it. Pending was already reset to zero and must not be counted down again.
    transport->finish(0);
    client().dispatchResponses();
    EXPECT_THAT(delivered_, IsEmpty());
    EXPECT_EQ(client().pending(), 0u);
}

}  // namespace
