// A private PostgreSQL cluster in a temporary folder, reached through a unix socket in that
// folder only (no TCP port to collide with). PostgreSQL refuses to run as root, so under root
// its tools run as the "postgres" user that the Debian package creates.
#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backends/temp_dir.h"

extern char** environ;

namespace server_test {

class PgCluster {
public:
    // The folder of initdb and pg_ctl: $TAMBLE_PG_BINDIR, else the newest
    // /usr/lib/postgresql/N/bin; "" when there is none.
    static std::string FindBinDir() {
        if (const char* dir = std::getenv("TAMBLE_PG_BINDIR"); dir && *dir) return dir;
        std::string best;
        int bestVersion = -1;
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
            const std::string bin = entry.path().string() + "/bin";
            const int version = std::atoi(entry.path().filename().c_str());
            if (version > bestVersion && access((bin + "/initdb").c_str(), X_OK) == 0 &&
                access((bin + "/pg_ctl").c_str(), X_OK) == 0) {
                best = bin;
                bestVersion = version;
            }
        }
        return best;
    }

    PgCluster() = default;
    ~PgCluster() { Stop(); }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Makes and starts the cluster; false, with the reason in `error`, when it cannot.
    bool Start(const std::string& binDir, std::string* error) {
        bin_ = binDir;
        if (!dir_.ok()) return Fail("no temporary folder", error);
        socketDir_ = dir_.file("pg");
        data_ = socketDir_ + "/data";
        toolLog_ = dir_.file("pg-tools.log");
        if (mkdir(socketDir_.c_str(), 0700) != 0) return Fail("cannot make the folder", error);
        if (geteuid() == 0) {
            const passwd* user = getpwnam("postgres");
            if (!user) return Fail("running as root and there is no postgres user", error);
            asUser_ = true;
            // The cluster's owner has to reach its folder through ours.
            if (chmod(dir_.path().c_str(), 0711) != 0 ||
                chown(socketDir_.c_str(), user->pw_uid, user->pw_gid) != 0)
                return Fail("cannot hand the folder to postgres", error);
        }
        // No fsync: the test kills game servers, never the database.
        if (!Run({bin_ + "/initdb", "-D", data_, "-U", "tamble", "--auth=trust", "-E", "UTF8",
                  "--no-sync"}))
            return Fail("initdb failed", error);
        if (!Run({bin_ + "/pg_ctl", "-D", data_, "-l", socketDir_ + "/server.log", "-w", "-s", "-o",
                  "-k " + socketDir_ + " -c listen_addresses= -c fsync=off", "start"}))
            return Fail("pg_ctl start failed", error);
        running_ = true;
        return true;
    }

    // A URL for tamble-server's --db.
    std::string Url() const { return "postgresql:///postgres?host=" + socketDir_ + "&user=tamble"; }

    void Stop() {
        if (!running_) return;
        running_ = false;
        Run({bin_ + "/pg_ctl", "-D", data_, "-w", "-s", "-m", "immediate", "stop"});
    }

private:
    bool Fail(const std::string& what, std::string* error) {
        *error = what + " (see " + toolLog_ + " and " + socketDir_ + "/server.log)";
        return false;
    }

    // Runs a tool to its end, as postgres when we are root; true when it exits with 0.
    bool Run(std::vector<std::string> args) {
        if (asUser_) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, toolLog_.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // The tools refuse to start in a folder their user cannot enter.
        posix_spawn_file_actions_addchdir_np(&actions, socketDir_.c_str());
        pid_t pid = -1;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    backends_test::TempDir dir_;
    std::string bin_;
    std::string socketDir_;
    std::string data_;
    std::string toolLog_;
    bool asUser_ = false;
    bool running_ = false;
};

}  // namespace server_test
