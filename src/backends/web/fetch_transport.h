// HTTP through the browser's fetch: the browser does TLS and certificates, and the server must
// allow the page's origin (CORS). Exchanges start at once and finish between frames; nothing
// blocks, so there is no worker thread.
#pragma once

#include "platform/http_client.h"

namespace pf {

class FetchTransport final : public HttpTransport {
public:
    // Never used: start() takes every exchange.
    HttpResponse perform(const HttpRequest& request) override;
    bool start(const HttpRequest& request, std::function<void(HttpResponse)> done) override;
};

}  // namespace pf
