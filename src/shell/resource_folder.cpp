/*
 * Starts from the running program's own location, read from the /proc/self/exe link, so the
 * working directory matters only when that link cannot be read.
 */
#include "shell/resource_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ProgramFolder() {
    char path[4096];
    // readlink writes no terminating zero, so one byte is kept back for it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    path[n] = '\0';
    const std::string full(path);
    return full.substr(0, full.rfind('/') + 1);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DefaultResourceFolder() {
    const std::string program = ProgramFolder();
    const std::string build = program + "../res";
    if (IsFolder(build)) return build;
    const std::string installed = program + "../" TAMBLE_INSTALL_RES_DIR;
    // Neither: name the build tree's folder, the one a developer would make.
    return IsFolder(installed) ? installed : build;
}
