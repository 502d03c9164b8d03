/*
 * Does the disk work under the saves: builds paths in the writable folder, stores integers in a
 * fixed byte order, and replaces, removes or renames files. ReplaceFile fills a temporary file and
 * renames it over the target, so the target holds either the old bytes or the new ones. Failed
 * replacements, removals and renames are logged here, but only ReplaceFile also tells its caller.
 */
#include "save/save_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>

#include "platform/file_utils.h"
#include "platform/log.h"

namespace {

// The rename itself lives in the folder's entry; without this a power cut may still undo it.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

namespace saveio {

std::string WritableFile(const char* name) {
    return pf::FileUtils::get().writablePath() + name;
}

void PutInt32(uint8_t* out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    // Shifting makes the order independent of the machine: 258 is stored as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void RemoveIfPresent(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return;
    fclose(f);
    if (remove(path.c_str()) != 0) pf::Log("save: cannot remove %s", path.c_str());
}

bool ReplaceFile(const std::string& path, const uint8_t* bytes, size_t size) {
    const std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
        pf::Log("save: cannot create %s", temp.c_str());
        return false;
    }
    bool ok = fwrite(bytes, 1, size, f) == size;
    // Each call stands to the left of "&& ok", so it runs even after an earlier failure and the
    // file is always closed. fflush must come before fsync, which sees only what has left the
    // stdio buffer.
    ok = fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (!ok) {
        remove(temp.c_str());
        pf::Log("save: cannot write %s, the old file is kept", path.c_str());
        return false;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        remove(temp.c_str());
        pf::Log("save: cannot replace %s, the old file is kept", path.c_str());
        return false;
    }
    SyncFolder(pf::FileUtils::get().writablePath());
    return true;
}

void SetAside(const std::string& path, const std::string& why, int setAsideMax) {
    for (int n = 1; n <= setAsideMax; ++n) {
        const std::string aside = path + ".bad-" + std::to_string(n);
        struct stat st;
        // lstat also finds a dangling link, so that name counts as taken; rename would silently
        // replace it.
        if (lstat(aside.c_str(), &st) == 0) continue;
        if (rename(path.c_str(), aside.c_str()) == 0) {
            pf::Log("save: %s %s; set aside as %s, starting afresh", path.c_str(), why.c_str(),
                    aside.c_str());
            return;
        }
        break;
    }
    pf::Log("save: %s %s and cannot be set aside; starting afresh", path.c_str(), why.c_str());
}

}  // namespace saveio
