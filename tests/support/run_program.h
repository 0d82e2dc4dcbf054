// Runs a program of the suite (or any tool) and collects what it printed.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RunResult {
    int exit_code = -1;   // -1 when the program did not exit normally
    std::string out;      // standard output
    std::string err;      // standard error (with a terminal: everything it printed)
};

// build/bin/<program> (with .exe on Windows)
std::string suite_program(const std::string& program);

// Runs argv[0] (looked up in PATH) with standard input from /dev/null (Windows:
// none), in `cwd` when it is not empty, with `env` ("NAME=value") added to the
// environment. Arguments and names are UTF-8 on both systems.
RunResult run_command(const std::vector<std::string>& argv, const std::string& cwd = "",
                      const std::vector<std::string>& env = {});

// Runs it on a pseudo-terminal and types `input` once the program has printed
// `prompt`, after calling `on_prompt` (if any) while the program waits there;
// everything it printed comes back in `err`. Linux only: a Windows program asks
// in a message box, not on a terminal.
RunResult run_on_terminal(const std::vector<std::string>& argv, const std::string& prompt,
                          const std::string& input, const std::string& cwd = "",
                          const std::function<void()>& on_prompt = {});

// `argv` run through env(1) with no locale variable of the caller's, only
// `settings` ("LC_ALL=C.UTF-8", "LANG=ja_JP.UTF-8"): the Linux programs ask
// their question in the language these choose. Linux only.
std::vector<std::string> in_locale(const std::vector<std::string>& settings, const std::vector<std::string>& argv);

// The error lines a program printed, one per failed argument.
std::vector<std::string> error_lines(const RunResult& result);
