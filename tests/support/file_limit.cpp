#include "file_limit.h"

#include <signal.h>
#include <sys/resource.h>

bool with_file_size_limit(std::size_t bytes, const std::function<void()>& body) {
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
    rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        signal(SIGXFSZ, previous);
        return false;
    }
    body();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    return true;
}
