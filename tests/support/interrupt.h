// Interrupting a program at a chosen moment of its work (Linux).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct InterruptedRun {
    bool moment_reached = false;  // the signal went out at the moment asked for
    bool by_signal = false;       // the program ended by a signal...
    int signal = 0;               // ...this one
    int exit_code = -1;           // or exited with this code
    std::string err;              // what it printed on standard error
};

// Starts argv (standard input from /dev/null, SIGINT, SIGTERM and SIGHUP at their
// usual action) and sends it `signal` as soon as `moment` is true; an empty
// `moment` means as soon as the program itself runs. When the program ends
// first, nothing is sent. Returns how it ended.
InterruptedRun interrupt_at(const std::vector<std::string>& argv, int signal, const std::function<bool()>& moment,
                            const std::string& cwd = "");
