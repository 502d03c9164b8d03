// Blocking download of one URL to a file, for assets fetched outside the request queue.
#pragma once

#include <cstddef>
#include <string>

namespace pf {

struct DownloadOptions {
    std::string caFile;                   // "" for the system store
    size_t maxBytes = size_t{256} << 20;  // larger files are refused
    long connectTimeoutSeconds = 10;
    long stallSeconds = 30;  // abort when nothing arrives for this long
};

// GET `url` into `path`: written to `path` + ".part" and renamed once complete, so `path` is
// either the old file or the whole new one. False with `error` set on any failure or a status
// outside 2xx; the partial file is removed. Up to 5 redirects, never from https to http.
bool DownloadToFile(const std::string& url, const std::string& path, std::string* error,
                    const DownloadOptions& options = {});

}  // namespace pf
