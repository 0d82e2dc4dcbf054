// Stands in for a user who saves a file at a result's name while a program
// works, at the worst moment, every time: loaded with LD_PRELOAD, it writes
// SUITE_RACE_BYTES over SUITE_RACE_PATH (in place, as an editor saving in place
// does) the first time the program flushes a file (SUITE_RACE_AT=fsync: the
// flush before a move that replaces) or moves a file to a name without
// replacing (SUITE_RACE_AT=renameat2), and then lets the call go on.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool saved = false;

void save_users_file(const char* call) {
    const char* at = std::getenv("SUITE_RACE_AT");
    const char* path = std::getenv("SUITE_RACE_PATH");
    const char* bytes = std::getenv("SUITE_RACE_BYTES");
    if (saved || at == nullptr || path == nullptr || bytes == nullptr || std::strcmp(at, call) != 0) return;
    saved = true;
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::size_t size = std::strlen(bytes);
    if (write(fd, bytes, size) != static_cast<ssize_t>(size)) std::abort();
    close(fd);
}

template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    save_users_file("fsync");
    return next<int (*)(int)>("fsync")(fd);
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
    save_users_file("renameat2");
    return next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(from_folder, from, to_folder, to,
                                                                                    flags);
}
