// tamble-server as a child process: its standard output read up to the "listening on" line,
// its standard error appended to a file.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace server_test {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { Kill(SIGKILL); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Runs the program with `args`; false when it could not be started.
    bool Spawn(const std::string& program, const std::vector<std::string>& args,
               const std::string& stderrFile) {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int spawned =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        out_ = pipeFds[0];
        if (spawned != 0) pid_ = -1;
        return spawned == 0;
    }

    // The next line of standard output, "" at its end. Gives up after 60 s without output so
    // that a hung child fails the test instead of stalling it.
    std::string ReadLine() {
        std::string line;
        char c;
        for (;;) {
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, 60000) <= 0 || read(out_, &c, 1) != 1 || c == '\n') return line;
            line += c;
        }
    }

    // Sends `signal` and waits; the exit status as waitpid reports it, -1 when not running.
    int Kill(int signal) {
        if (out_ >= 0) close(out_);
        out_ = -1;
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        return Wait();
    }
    int Wait() {
        int status = -1;
        if (pid_ > 0 && waitpid(pid_, &status, 0) != pid_) status = -1;
        pid_ = -1;
        return status;
    }
    bool Running() {
        int status;
        if (pid_ <= 0) return false;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        pid_ = -1;  // reaped: the id may be reused
        return false;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

}  // namespace server_test
