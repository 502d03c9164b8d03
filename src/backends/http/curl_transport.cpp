/*
 * Sends one POST at a time over a libcurl handle that is kept between calls. perform() copies the
 * settings, sets the handle up afresh, lets AppendBody collect the reply in the response, then
 * resets the handle so that no option points into the finished call. settingsMutex_ guards the two
 * settings and performMutex_ the handle.
 */
#include "backends/http/curl_transport.h"

#include <curl/curl.h>
#include <strings.h>

#include "backends/http/curl_global.h"
#include "platform/log.h"

namespace pf {

namespace {

struct BodySink {
    std::string* body;
    size_t limit;
    bool overflow = false;
};

// The body never grows past the limit, so the subtraction cannot wrap, as adding n to the size
// might. With a limit of 10 and 8 bytes held, a chunk of 3 exceeds the 2 left and is refused
// whole.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    if (n > sink->limit - sink->body->size()) {
        sink->overflow = true;
        return 0;  // anything but n aborts the transfer
    }
    sink->body->append(data, n);
    return n;
}

// Query strings may carry tokens, so logs name only the scheme, host and path.
std::string ForLog(const std::string& url) {
    // Without a '?' find gives npos and substr keeps the whole string; "h/p?t=1" becomes "h/p".
    return url.substr(0, url.find('?'));
}

}  // namespace

CurlTransport::CurlTransport() = default;

CurlTransport::~CurlTransport() {
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

void CurlTransport::setCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    caFile_ = path;
}

void CurlTransport::setMaxReplyBytes(size_t bytes) {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    maxReplyBytes_ = bytes;
}

HttpResponse CurlTransport::perform(const HttpRequest& request) {
    HttpResponse response;
    std::string caFile;
    size_t limit;
    {
        // Held only for the copy, so a setter never waits for a running transfer; a change made
        // meanwhile counts from the next call.
        std::lock_guard<std::mutex> lock(settingsMutex_);
        caFile = caFile_;
        limit = maxReplyBytes_;
    }
    std::lock_guard<std::mutex> lock(performMutex_);
    if (!EnsureCurlGlobal()) {
        response.error = "libcurl did not start";
        return response;
    }
    // Created on first use, after the global set-up. A failure leaves easy_ null, so the next call
    // tries again.
    if (!easy_) easy_ = curl_easy_init();
    CURL* curl = static_cast<CURL*>(easy_);
    if (!curl) {
        response.error = "curl_easy_init failed";
        return response;
    }

    curl_slist* headers = nullptr;
    bool callerExpect = false;
    for (const std::string& header : request.headers) {
        headers = curl_slist_append(headers, header.c_str());
        if (strncasecmp(header.c_str(), "Expect:", 7) == 0) callerExpect = true;
    }
    // No 100-continue round trip for large bodies unless the caller asks for it.
    if (!callerExpect) headers = curl_slist_append(headers, "Expect:");

    char errorText[CURL_ERROR_SIZE] = {};
    BodySink sink{&response.data, limit};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    // libcurl does not copy this buffer, so the request must stay unchanged until the transfer
    // ends. The size set above lets the body hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
    // Refuses early when the server announces the length; the sink catches the rest.
    SetSecureTransfer(curl, caFile, limit);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Drops the pointers into this frame; the connection cache survives a reset.
    curl_easy_reset(curl);
    // The handle refers to this list during the transfer, so it is freed only afterwards.
    curl_slist_free_all(headers);

    // Success means a complete HTTP exchange: a 404 or 500 also lands here, with its status and
    // body, and the caller must check responseCode.
    if (code == CURLE_OK) {
        response.succeed = true;
        response.responseCode = status;
        return response;
    }
    response.data.clear();
    // A refusal by the sink reaches libcurl as a plain write error, so the flag is looked at
    // before the general message.
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "reply larger than " + std::to_string(limit) + " bytes";
    } else {
        response.error = curl_easy_strerror(code);
        if (errorText[0]) response.error += std::string(": ") + errorText;
    }
    Log("http: POST %s failed: %s", ForLog(request.url).c_str(), response.error.c_str());
    return response;
}

}  // namespace pf
