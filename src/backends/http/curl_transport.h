// The libcurl HTTP transport: one blocking POST per perform(), on the client's worker thread.
// TLS peers are always verified against the system store or the CA file set here.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "platform/http_client.h"

namespace pf {

class CurlTransport final : public HttpTransport {
public:
    static constexpr size_t kDefaultMaxReplyBytes = size_t{4} << 20;

    CurlTransport();
    ~CurlTransport() override;

    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    // PEM bundle that replaces the system store (private servers, tests); "" for the system one.
    void setCaFile(const std::string& path);
    // A reply body longer than this aborts the transfer with an error.
    void setMaxReplyBytes(size_t bytes);

    HttpResponse perform(const HttpRequest& request) override;

private:
    // The setters run on the main thread while perform() blocks on the worker.
    std::mutex settingsMutex_;
    std::mutex performMutex_;
    void* easy_ = nullptr;  // CURL*, reused so connections and TLS sessions are kept
    std::string caFile_;
    size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
};

}  // namespace pf
