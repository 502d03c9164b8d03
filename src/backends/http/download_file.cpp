/*
 * Fetches a URL into a side file and moves it over the target only when everything has succeeded.
 * WriteToFile stores the chunks and notes in the sink why it stopped, because libcurl itself
 * reports just a write error. After the transfer the handle and file are closed, then the causes
 * are checked from the most specific to the most general, and any failure removes the side file.
 */
#include "backends/http/download_file.h"

#include <curl/curl.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "backends/http/curl_global.h"

namespace pf {

namespace {

struct FileSink {
    FILE* file;
    size_t limit;
    size_t written = 0;
    bool overflow = false;
    int writeErrno = 0;  // nonzero once a write failed
};

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t n = size * count;
    // written never exceeds limit, so the subtraction cannot wrap. A chunk that would pass the
    // limit is dropped whole.
    if (n > sink->limit - sink->written) {
        sink->overflow = true;
        return 0;
    }
    if (fwrite(data, 1, n, sink->file) != n) {
        // EIO stands in for a zero errno, since zero in writeErrno means no failure.
        sink->writeErrno = errno ? errno : EIO;
        return 0;
    }
    sink->written += n;
    return n;
}

// Returns false so that callers can report and leave in one statement; error may be null.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool DownloadToFile(const std::string& url, const std::string& path, std::string* error,
                    const DownloadOptions& options) {
    if (!EnsureCurlGlobal()) return Fail(error, "libcurl did not start");
    const std::string part = path + ".part";
    FILE* file = fopen(part.c_str(), "wb");
    if (!file) return Fail(error, "cannot write " + part + ": " + strerror(errno));
    CURL* curl = curl_easy_init();
    if (!curl) {
        fclose(file);
        remove(part.c_str());
        return Fail(error, "curl_easy_init failed");
    }

    // URL schemes ignore case, so "HTTPS:" counts too. The result limits redirects: a download
    // begun over https may not move to http.
    const bool secure = strncasecmp(url.c_str(), "https:", 6) == 0;
    char errorText[CURL_ERROR_SIZE] = {};
    FileSink sink{file, options.maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Makes a status of 400 or more fail the transfer, so an error page is not saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // A large file may take long on a slow link; only a stalled one is given up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    SetSecureTransfer(curl, options.caFile, options.maxBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // fclose writes out what is still buffered, so a full disk may show only here. An earlier
    // write error is kept, as it came first.
    if (fclose(file) != 0 && sink.writeErrno == 0) sink.writeErrno = errno ? errno : EIO;

    std::string why;
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        why = "file larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (sink.writeErrno != 0) {
        why = "cannot write " + part + ": " + strerror(sink.writeErrno);
    } else if (code != CURLE_OK) {
        why = curl_easy_strerror(code);
        if (errorText[0]) why += std::string(": ") + errorText;
    } else if (status < 200 || status >= 300) {
        why = "HTTP status " + std::to_string(status);
    } else if (rename(part.c_str(), path.c_str()) != 0) {
        why = "cannot rename " + part + ": " + strerror(errno);
    } else {
        return true;
    }
    remove(part.c_str());
    return Fail(error, why);
}

}  // namespace pf
