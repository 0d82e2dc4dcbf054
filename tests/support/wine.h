// Running the Windows build's programs under Wine from a Linux test: the test
// driver and its checking tools stay on Linux, only the program is the .exe.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_program.h"

// Skips the test, saying why, where the Windows programs cannot run.
#define SKIP_WITHOUT_WINDOWS_BUILD()                                      \
    do {                                                                  \
        const std::string why = windows_unavailable();                    \
        if (!why.empty()) GTEST_SKIP() << "no Windows programs: " << why; \
    } while (0)

// Why the Windows programs cannot run here (no wine, no build-win/bin/*.exe),
// or empty when they can.
std::string windows_unavailable();

// The Wine prefix the Windows build's tests use: <Windows build>/wine.
std::string windows_prefix();

// <Windows build>/bin/<program>.exe
std::string windows_program(const std::string& program);

// The name Wine gives a Linux path: drive Z: is the root, backslashes separate.
std::string windows_path(const std::string& linux_path);

// Runs `argv` (argv[0] a program name of the suite, or the Linux path of an
// .exe) under Wine in the Windows build's prefix, with the Japanese code page
// and without a display, so that a message box returns at once (its answer is
// No); `env` adds "NAME=value".
RunResult run_windows(const std::vector<std::string>& argv, const std::string& cwd = "",
                      const std::vector<std::string>& env = {});

// Maps drive `letter` ('d') of the Windows build's prefix to the Linux folder
// `folder` for its lifetime. Tests running at once take turns through a lock
// file, since the prefix has one set of drives.
class MappedDrive {
public:
    MappedDrive(char letter, const std::string& folder);
    ~MappedDrive();
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;

private:
    std::string link_;
    int lock_ = -1;
};

// One call of MessageBoxW as Wine's relay trace shows it.
struct MessageBoxCall {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    unsigned style = 0;
    bool cut = false;     // Wine shortened the text ("...")
};

// The same run with the relay trace limited to MessageBoxW: the boxes the
// program showed, in order.
std::vector<MessageBoxCall> run_windows_boxes(const std::vector<std::string>& argv, RunResult* result,
                                              const std::string& cwd = "", const std::vector<std::string>& env = {});

// The MessageBoxW calls in a relay trace.
std::vector<MessageBoxCall> message_box_calls(const std::string& trace);
