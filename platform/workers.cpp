// Thumbnail workers: which job a worker takes next, how far production may run
// ahead of consumption, and handing finished jobs to the caller in order. The
// system calls are in workers_posix.cpp and workers_win32.cpp (the browser
// build, workers_web.cpp, runs every job on the caller).
#include "workers.h"

#include <algorithm>
#include <new>
#include <vector>

#include "workers_backend.h"

namespace plat {

int worker_count() { return std::clamp(available_cores(), 1, kMaxWorkers); }

namespace {

enum : char { kWaiting = 0, kProduced = 1, kOutOfMemory = 2 };

void run_on_caller(OrderedJobs& jobs, int count) {
    for (int index = 0; index < count; ++index) {
        jobs.produce(index);
        jobs.consume(index);
    }
}

class SyncOwner {
public:
    SyncOwner() : sync_(worker_sync_create()) {}
    ~SyncOwner() {
        if (sync_ != nullptr) worker_sync_destroy(sync_);
    }
    SyncOwner(const SyncOwner&) = delete;
    SyncOwner& operator=(const SyncOwner&) = delete;
    WorkerSync* get() const { return sync_; }

private:
    WorkerSync* sync_;
};

// What the workers and the caller share. `jobs`, `count`, `ahead` and `sync`
// stay as they are; the rest is read and written under the lock only.
struct Schedule {
    Schedule(OrderedJobs& jobs_, int count_, int ahead_, WorkerSync* sync_)
        : jobs(jobs_), count(count_), ahead(ahead_), sync(sync_), produced(static_cast<std::size_t>(count_), 0) {}

    OrderedJobs& jobs;
    const int count;
    const int ahead;
    WorkerSync* const sync;
    int next_to_take = 0;
    int next_to_consume = 0;  // the job the caller consumes or waits for
    bool stopping = false;    // the caller left early: take nothing more
    std::vector<char> produced;  // kWaiting, kProduced or kOutOfMemory
};

// A worker: takes the lowest job nobody has taken, while it lies within the
// window. A produce that runs out of memory hands that to the caller, which
// meets it as its own when it comes to the job. noexcept: any other exception
// ends the program rather than leaving the caller waiting for a job that never comes.
void work(void* context) noexcept {
    Schedule& schedule = *static_cast<Schedule*>(context);
    worker_sync_lock(schedule.sync);
    for (;;) {
        while (!schedule.stopping && schedule.next_to_take < schedule.count &&
               schedule.next_to_take > schedule.next_to_consume + schedule.ahead)
            worker_sync_wait(schedule.sync);
        if (schedule.stopping || schedule.next_to_take >= schedule.count) break;
        const int index = schedule.next_to_take++;
        worker_sync_unlock(schedule.sync);
        char outcome = kProduced;
        try {
            schedule.jobs.produce(index);
        } catch (const std::bad_alloc&) {
            outcome = kOutOfMemory;
        }
        worker_sync_lock(schedule.sync);
        schedule.produced[index] = outcome;
        if (index == schedule.next_to_consume) worker_sync_wake_all(schedule.sync);
    }
    worker_sync_unlock(schedule.sync);
}

// The started workers. However run_in_order is left (a consume that throws
// included), they are stopped and joined first: they use its stack.
class Crew {
public:
    explicit Crew(Schedule& schedule) : schedule_(schedule) {}
    ~Crew() {
        worker_sync_lock(schedule_.sync);
        schedule_.stopping = true;
        worker_sync_wake_all(schedule_.sync);
        worker_sync_unlock(schedule_.sync);
        for (int i = 0; i < started_; ++i) worker_thread_join(threads_[i]);
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    void start(int workers) {
        for (int i = 0; i < workers && i < kMaxWorkers; ++i) {
            WorkerThread* thread = worker_thread_start(work, &schedule_);
            if (thread == nullptr) break;  // the ones started take every job
            threads_[started_++] = thread;
        }
    }
    int started() const { return started_; }

private:
    Schedule& schedule_;
    WorkerThread* threads_[kMaxWorkers] = {};
    int started_ = 0;
};

}  // namespace

void run_in_order(OrderedJobs& jobs, int count, int workers, int ahead) {
    if (count <= 0) return;
    if (workers <= 1) {
        run_on_caller(jobs, count);
        return;
    }
    SyncOwner sync;
    if (sync.get() == nullptr) {
        run_on_caller(jobs, count);
        return;
    }
    const int threads = std::min({workers, count, kMaxWorkers});
    // A window narrower than the workers would leave some of them idle.
    Schedule schedule(jobs, count, std::max(ahead, threads), sync.get());
    Crew crew(schedule);
    crew.start(threads);
    if (crew.started() == 0) {
        run_on_caller(jobs, count);
        return;
    }

    for (int index = 0; index < count; ++index) {
        worker_sync_lock(sync.get());
        while (schedule.produced[index] == kWaiting) worker_sync_wait(sync.get());
        const bool out_of_memory = schedule.produced[index] == kOutOfMemory;
        worker_sync_unlock(sync.get());
        if (out_of_memory) throw std::bad_alloc();  // the crew stops and is joined on the way out
        jobs.consume(index);
        worker_sync_lock(sync.get());
        schedule.next_to_consume = index + 1;
        worker_sync_wake_all(sync.get());  // the window moved on
        worker_sync_unlock(sync.get());
    }
}

}  // namespace plat
