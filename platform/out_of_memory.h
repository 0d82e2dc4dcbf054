// Running out of memory is an ordinary failure of the argument being handled:
// it is reported as "not enough memory", whatever it had begun to write goes,
// and the program goes on with the next argument. The library lets
// std::bad_alloc pass through it; each program catches it here, once per
// argument and once around its whole run.
#pragma once

#include <new>

namespace plat {

// Notes the reason and takes away every file and empty folder still recorded
// for removal (a document's temporary file the writer still holds among them).
// Records that unwinding ended have already taken their paths away.
void memory_ran_out();

// Runs one argument's work; out of memory, it has failed and returns what a
// failure returns (false, 0, nothing).
template <class Work>
auto within_memory(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        memory_ran_out();
        using Result = decltype(work());
        return Result();
    }
}

// Runs a program's whole main; memory running out where no argument can be
// named (before the first, between two) is reported under `caption` alone,
// and the program ends with 1. `caption` is also the caption of the program's
// question before replacing a file (ask_to_replace).
int run_program(const char16_t* caption, int (*body)(int, char**), int argc, char** argv);

}  // namespace plat
