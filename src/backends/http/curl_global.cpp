/*
 * Starts libcurl once for the process and applies the TLS and size settings its transfers have in
 * common.
 */
#include "backends/http/curl_global.h"

#include <curl/curl.h>

#include "platform/log.h"

namespace pf {

// The static's initialiser runs once even when threads arrive together, and its result is kept:
// after a failure later calls return false without another try.
bool EnsureCurlGlobal() {
    // Never cleaned up: handles may live until exit, and cleanup is not thread-safe.
    static const bool ok = [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) Log("http: curl_global_init failed: %s", curl_easy_strerror(code));
        return code == CURLE_OK;
    }();
    return ok;
}

void SetSecureTransfer(CURL* curl, const std::string& caFile, uint64_t maxBytes) {
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
}

}  // namespace pf
