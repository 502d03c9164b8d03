/*
 * Stores one process-wide download function and forwards each call to it; an empty function makes
 * DownloadFile fail at once, with a reason if error is given.
 */
#include "platform/download.h"

#include <utility>

namespace pf {

namespace {
Downloader& Current() {
    static Downloader downloader;
    return downloader;
}
}  // namespace

void SetDownloader(Downloader downloader) {
    Current() = std::move(downloader);
}

bool DownloadFile(const std::string& url, const std::string& path, std::string* error) {
    if (!Current()) {
        if (error) *error = "no downloader installed";
        return false;
    }
    return Current()(url, path, error);
}

}  // namespace pf
