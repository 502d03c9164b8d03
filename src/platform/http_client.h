// The asynchronous HTTP client: requests are performed one after another on a worker thread by
// the installed transport, and their completions are handed back to the main thread, which
// delivers them in dispatchResponses() before the next frame.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pf {

struct HttpResponse;

struct HttpRequest {
    std::string url;
    std::string body;                  // sent as the POST body
    std::vector<std::string> headers;  // "Name: value"
    std::string tag;
    void* userData = nullptr;
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 30;
    // Runs on the main thread.
    std::function<void(const HttpResponse&)> callback;
};

struct HttpResponse {
    HttpRequest request;
    bool succeed = false;   // a reply arrived (whatever its status)
    long responseCode = 0;  // HTTP status, 0 without a reply
    std::string data;       // the reply body
    std::string error;      // why there was no reply
};

// Performs one exchange, blocking, on the worker thread; or, where nothing may block (a
// browser), starts it and reports it later on the main thread.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse perform(const HttpRequest& request) = 0;
    // Starts the exchange without a worker and returns true; `done` is called later on the main
    // thread, between frames. False (the default) has perform() run on the worker instead.
    virtual bool start(const HttpRequest& request, std::function<void(HttpResponse)> done) {
        return false;
    }
};

class HttpClient {
public:
    static HttpClient& get();

    // Shared with the worker; without one every request fails with "no transport".
    void setTransport(std::shared_ptr<HttpTransport> transport);
    // POST, asynchronously.
    void send(HttpRequest request);
    // Delivers finished requests' callbacks (main thread), in the order they were sent; a
    // transport that starts exchanges itself delivers them in the order they finish.
    void dispatchResponses();
    // Requests sent and not yet delivered.
    size_t pending() const;
    // When on, dispatchResponses first waits for every request already sent, so that a run
    // with a virtual clock delivers each reply at the same frame every time.
    void setSynchronous(bool on) { synchronous_ = on; }
    // Stops the worker after the request in progress; undelivered completions are dropped.
    void shutdown();

    ~HttpClient();

private:
    HttpClient() = default;
    void startWorker();
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<HttpRequest> queue_;
    std::deque<HttpResponse> finished_;
    std::shared_ptr<HttpTransport> transport_;
    std::thread worker_;
    size_t inFlight_ = 0;  // sent and not yet delivered
    bool stopping_ = false;
    bool synchronous_ = false;
    unsigned generation_ = 0;  // counts shutdowns, so that a late reply of a started exchange drops
};

}  // namespace pf
