// Memory that runs out and stays short. Loaded with LD_PRELOAD, it counts the
// allocations a program makes from its main on; with SUITE_FAIL_FROM=N every
// one from the N-th (1: the first) fails, with SUITE_FAIL_AT=N only the N-th,
// with SUITE_COUNT_TO=FILE none does and their number is written to FILE at
// the end. What the C library and the
// loader allocate before main is never failed: that is no part of the program.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

using Main = int (*)(int, char**, char**);
Main program_main = nullptr;
bool counting = false;
unsigned long count = 0;
unsigned long fail_from = 0;  // 0: never
bool fail_once = false;       // only the fail_from-th

// Whether this allocation fails.
bool fails() {
    if (!counting) return false;
    ++count;
    if (fail_from != 0 && (fail_once ? count == fail_from : count >= fail_from)) {
        errno = ENOMEM;
        return true;
    }
    return false;
}

int counted_main(int argc, char** argv, char** env) {
    if (const char* from = std::getenv("SUITE_FAIL_FROM")) fail_from = std::strtoul(from, nullptr, 10);
    if (const char* at = std::getenv("SUITE_FAIL_AT")) {
        fail_from = std::strtoul(at, nullptr, 10);
        fail_once = true;
    }
    counting = true;
    return program_main(argc, argv, env);
}

__attribute__((destructor)) void write_count() {
    counting = false;
    const char* path = std::getenv("SUITE_COUNT_TO");
    if (path == nullptr) return;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lu\n", count);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (write(fd, text, static_cast<std::size_t>(n)) != n) _exit(99);
    close(fd);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return fails() ? nullptr : __libc_malloc(size); }
void* calloc(std::size_t count_of, std::size_t size) { return fails() ? nullptr : __libc_calloc(count_of, size); }
void* realloc(void* pointer, std::size_t size) { return fails() ? nullptr : __libc_realloc(pointer, size); }
void* memalign(std::size_t alignment, std::size_t size) { return fails() ? nullptr : __libc_memalign(alignment, size); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *out = pointer;
    return 0;
}

int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtld_fini)(),
                      void* stack_end) {
    using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
    program_main = main;
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    return start(counted_main, argc, argv, init, fini, rtld_fini, stack_end);
}

}  // extern "C"
