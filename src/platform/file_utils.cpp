/*
 * Resolves names against the resource folder and reads whole files from there. Both folders are
 * stored with a trailing separator, so a path is made by plain joining. readText and isFileExist
 * go through the same lookup as readFile, which leaves absolute names alone.
 */
#include "platform/file_utils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace pf {

namespace {

std::string WithSeparator(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

// mkdir -p; existing folders are fine.
void MakeFolders(const std::string& dir) {
    // Starts at 1 to skip the empty part before a leading slash. For "/a/b/" it tries "/a", "/a/b"
    // and "/a/b/"; the last already exists by then and is accepted as EEXIST.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            const std::string part = dir.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                Log("files: cannot create %s: %s", part.c_str(), strerror(errno));
        }
    }
}

}  // namespace

FileUtils& FileUtils::get() {
    static FileUtils files;
    return files;
}

FileUtils::FileUtils() : resourceRoot_("./"), writablePath_("./") {}

std::string PathIn(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return WithSeparator(folder) + name;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = WithSeparator(dir);
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = WithSeparator(dir);
    MakeFolders(writablePath_);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!name.empty() && name[0] == '/') return name;
    return resourceRoot_ + name;
}

bool FileUtils::isFileExist(const std::string& name) const {
    struct stat st;
    return stat(fullPathForFilename(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::readFile(const std::string& name, std::vector<uint8_t>* out) const {
    out->clear();
    const std::string path = fullPathForFilename(name);
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        if (notify_) Log("files: %s not found", path.c_str());
        return false;
    }
    bool ok = true;
    uint8_t chunk[16384];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, and a
    // partial read is thrown away.
    if (ferror(f)) {
        Log("files: cannot read %s", path.c_str());
        out->clear();
        ok = false;
    }
    fclose(f);
    return ok;
}

std::string FileUtils::readText(const std::string& name) const {
    std::vector<uint8_t> bytes;
    // A failed read and an empty file both come back as an empty string.
    if (!readFile(name, &bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace pf
