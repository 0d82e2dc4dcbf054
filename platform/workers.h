// Thumbnail workers: the one place the programs run threads. A batch of jobs is
// produced on worker threads and consumed on the calling thread in job order,
// so what the caller writes is the same whatever the number of workers.
#pragma once

namespace plat {

constexpr int kMaxWorkers = 8;

// The machine's cores available to this process, 1 to kMaxWorkers.
int worker_count();

struct OrderedJobs {
    virtual ~OrderedJobs() = default;
    // On a worker thread; must touch nothing shared but what belongs to job `index`.
    virtual void produce(int index) = 0;
    // On the calling thread, for index 0, 1, 2, ... in turn, each after its produce has returned.
    virtual void consume(int index) = 0;
};

// Runs produce for every index in [0, count) on `workers` threads and consume
// for each in order on the calling thread. At most `ahead` jobs (>= workers) are
// produced or waiting beyond the one being consumed, so memory held by finished
// but unconsumed jobs stays bounded. With workers <= 1 no thread is started: each
// job is produced and consumed in turn on the calling thread. If a thread cannot
// be started, the jobs still all run (on the threads that did start, or on the
// calling thread). A produce that runs out of memory (std::bad_alloc) on a
// worker throws it again on the calling thread when its job's turn comes.
void run_in_order(OrderedJobs& jobs, int count, int workers, int ahead);

}  // namespace plat
