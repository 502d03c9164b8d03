// Whole-file downloads to the writable folder, blocking. The app installs the transfer (libcurl
// in the desktop builds); without one every download fails with a reason.
#pragma once

#include <functional>
#include <string>

namespace pf {

// Writes `url` to `path`, replacing it only once the whole file has arrived; false with a
// one-line reason in `error` otherwise.
using Downloader =
    std::function<bool(const std::string& url, const std::string& path, std::string* error)>;

void SetDownloader(Downloader downloader);
bool DownloadFile(const std::string& url, const std::string& path, std::string* error);

}  // namespace pf
