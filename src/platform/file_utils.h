// The file helper: the resource folder (built assets, read-only) and the writable folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

// `name` in `folder`: an absolute name as it is, else after the folder and one separator.
std::string PathIn(const std::string& folder, const std::string& name);

class FileUtils {
public:
    static FileUtils& get();

    // Folder of the built assets; relative names resolve against it.
    void setResourceRoot(const std::string& dir);
    const std::string& resourceRoot() const { return resourceRoot_; }
    // Created when missing. Always ends with a separator.
    void setWritablePath(const std::string& dir);
    const std::string& writablePath() const { return writablePath_; }

    // Absolute paths stay as they are; others are taken from the resource folder.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The whole file in binary mode; false (and, with the notice on, a log line) when it is
    // missing or unreadable. An empty file is a success with no bytes.
    bool readFile(const std::string& name, std::vector<uint8_t>* out) const;
    std::string readText(const std::string& name) const;

    // The missing-file notice: one log line for each file that is asked for and not found.
    void setPopupNotify(bool on) { notify_ = on; }
    bool isPopupNotify() const { return notify_; }

private:
    FileUtils();
    std::string resourceRoot_;
    std::string writablePath_;
    bool notify_ = true;
};

}  // namespace pf
