/*
 * Sends a request through the transport's start() or, if that declines, through a queue served by
 * one worker thread. Either way the response lands in finished_, and dispatchResponses() takes it
 * out and runs its callback on the calling thread. mutex_ guards the queues, the counters and the
 * transport pointer, and is released while a transport or a callback runs.
 */
#include "platform/http_client.h"

#include <iterator>
#include <vector>

namespace pf {

HttpClient& HttpClient::get() {
    static HttpClient client;
    return client;
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    std::lock_guard<std::mutex> lock(mutex_);
    transport_ = std::move(transport);
}

void HttpClient::startWorker() {
    // send calls this with mutex_ held. One worker serves until shutdown; after the join, the next
    // queued request starts a new one.
    if (worker_.joinable()) return;
    stopping_ = false;
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::send(HttpRequest request) {
    std::shared_ptr<HttpTransport> transport;
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        transport = transport_;
        generation = generation_;
    }
    if (transport) {
        HttpRequest copy = request;
        auto done = [this, generation, copy](HttpResponse response) {
            std::lock_guard<std::mutex> lock(mutex_);
            // A reply that arrives after shutdown belongs to an older generation and is dropped,
            // since inFlight_ no longer counts it.
            if (generation != generation_) return;
            response.request = copy;
            finished_.push_back(std::move(response));
            done_.notify_all();
        };
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted before start(), because done may run before start() returns; a refusal takes
            // the count back.
            ++inFlight_;
        }
        if (transport->start(request, done)) return;
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(request));
        ++inFlight_;
        startWorker();
    }
    wake_.notify_one();
}

void HttpClient::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        HttpRequest request = std::move(queue_.front());
        queue_.pop_front();
        std::shared_ptr<HttpTransport> transport = transport_;
        lock.unlock();
        HttpResponse response;
        if (transport) {
            response = transport->perform(request);
        } else {
            response.error = "no transport";
        }
        response.request = std::move(request);
        lock.lock();
        finished_.push_back(std::move(response));
        done_.notify_all();
    }
}

void HttpClient::dispatchResponses() {
    std::vector<HttpResponse> ready;  // made only when there are any: this runs every frame
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A request being performed is in neither queue, so an empty queue_ is not enough;
        // finished_ must also match the count in flight.
        if (synchronous_)
            done_.wait(lock, [this] { return queue_.empty() && finished_.size() == inFlight_; });
        if (finished_.empty()) return;
        ready.assign(std::make_move_iterator(finished_.begin()),
                     std::make_move_iterator(finished_.end()));
        finished_.clear();
        inFlight_ -= ready.size();
    }
    for (const HttpResponse& response : ready)
        if (response.request.callback) response.request.callback(response);
}

size_t HttpClient::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        ++generation_;
        queue_.clear();
    }
    wake_.notify_all();
    // Joined without the lock, which the worker needs to finish; finished_ is cleared afterwards
    // because a request in progress still adds its response.
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.clear();
    inFlight_ = 0;
}

}  // namespace pf
