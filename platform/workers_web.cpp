// The browser: the program is one Web Worker with one thread (a build without
// shared memory needs no special headers from the server that serves the page),
// so the thumbnails are made on the caller, one after another.
#include "workers_backend.h"

namespace plat {

int available_cores() { return 1; }

struct WorkerThread {};
struct WorkerSync {};

WorkerThread* worker_thread_start(void (*)(void*), void*) { return nullptr; }
void worker_thread_join(WorkerThread*) {}

WorkerSync* worker_sync_create() { return nullptr; }
void worker_sync_destroy(WorkerSync*) {}
void worker_sync_lock(WorkerSync*) {}
void worker_sync_unlock(WorkerSync*) {}
void worker_sync_wait(WorkerSync*) {}
void worker_sync_wake_all(WorkerSync*) {}

}  // namespace plat
