// Running programs on Linux: fork and exec, pipes, and a pseudo-terminal.
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

std::vector<char*> to_argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

[[noreturn]] void exec_child(const std::vector<std::string>& argv, const std::string& cwd,
                             const std::vector<std::string>& env) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    // Started from no desktop unless the test gives it one: a box would wait
    // for a click on the screen of whoever runs the tests.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args = to_argv(argv);
    execvp(args[0], args.data());
    _exit(127);
}

int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int wait_exit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return exit_code_of(status);
}

// How long output is still read once the child has exited. Everything the child
// wrote is in the pipes by then; a process it started (Wine's desktop, a
// server) may hold their write ends open for ever, so their end is not awaited.
constexpr int kReadAfterExitMs = 1000;

// Reads both pipes as data arrives, so that neither side can block the other,
// until the child has exited and what it wrote is read; returns its exit code.
int drain_until_exit(pid_t pid, int out_fd, int err_fd, std::string& out, std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    char buffer[65536];
    int exit_code = -1;
    bool exited = false;
    auto deadline = std::chrono::steady_clock::time_point::max();
    while ((fds[0].fd >= 0 || fds[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
        const int ready = poll(fds, 2, exited ? 0 : 50);
        if (ready < 0 && errno != EINTR) break;
        bool read_any = false;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
                read_any = true;
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
        if (exited) {
            if (!read_any) break;  // the pipes hold nothing more of the child's
            continue;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            exit_code = exit_code_of(status);
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadAfterExitMs);
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    return exited ? exit_code : wait_exit(pid);
}

}  // namespace

RunResult run_command(const std::vector<std::string>& argv, const std::string& cwd,
                      const std::vector<std::string>& env) {
    RunResult result;
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0) return result;
    if (pipe(err_pipe) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return result;
    }
    pid_t pid = fork();
    if (pid == 0) {
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        exec_child(argv, cwd, env);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        return result;
    }
    result.exit_code = drain_until_exit(pid, out_pipe[0], err_pipe[0], result.out, result.err);
    return result;
}

RunResult run_on_terminal(const std::vector<std::string>& argv, const std::string& prompt, const std::string& input,
                          const std::string& cwd, const std::function<void()>& on_prompt) {
    RunResult result;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return result;
    if (pid == 0) exec_child(argv, cwd, {});
    bool typed = false;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, 200) <= 0) continue;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // the child closed the terminal
        result.err.append(buffer, static_cast<std::size_t>(n));
        if (!typed && result.err.find(prompt) != std::string::npos) {
            typed = true;
            if (on_prompt) on_prompt();
            if (write(master, input.data(), input.size()) < 0) break;
        }
    }
    close(master);
    result.exit_code = wait_exit(pid);
    return result;
}

std::vector<std::string> in_locale(const std::vector<std::string>& settings, const std::vector<std::string>& argv) {
    std::vector<std::string> out = {"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG", "-u", "LANGUAGE"};
    out.insert(out.end(), settings.begin(), settings.end());
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}
