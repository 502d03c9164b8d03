// A transport that answers from a script and keeps every request it was given, so that a test
// sees what went on the wire and decides what came back.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace nettest {

class ScriptedTransport : public pf::HttpTransport {
public:
    // A reply body with its HTTP status.
    void Reply(const std::string& body, long status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        script_.push_back({true, status, body});
    }
    // No reply at all (the server is unreachable).
    void Unreachable() {
        std::lock_guard<std::mutex> lock(mutex_);
        script_.push_back({false, 0, ""});
    }

    pf::HttpResponse perform(const pf::HttpRequest& request) override {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
        pf::HttpResponse response;
        if (script_.empty()) {
            response.error = "nothing scripted";
            return response;
        }
        const Step step = script_.front();
        script_.pop_front();
        response.succeed = step.reached;
        response.responseCode = step.status;
        response.data = step.body;
        if (!step.reached) response.error = "Could not connect to server";
        return response;
    }

    std::vector<pf::HttpRequest> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    size_t Sent() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_.size();
    }

private:
    struct Step {
        bool reached;
        long status;
        std::string body;
    };
    std::mutex mutex_;
    std::deque<Step> script_;
    std::vector<pf::HttpRequest> requests_;
};

}  // namespace nettest
