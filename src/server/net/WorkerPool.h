#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// A fixed set of threads for the blocking work of requests (the rules and their storage), apart from
// the threads that read and write sockets: a slow request holds a worker, never a connection's reads,
// and a silent connection holds no worker at all. The queue is bounded, so a burst beyond it is refused
// at once instead of growing without end. The bound counts every job admitted and not yet finished
// (running or queued) against the workers plus the queue: a job submitted while a worker is still on its
// way to take the previous one is not refused for it.
class WorkerPool {
  public:
    WorkerPool(int threads, std::size_t maxQueued);
    ~WorkerPool();  // finishes what is queued, then joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when every worker has a job and the queue is full, or the pool is stopping; the job is then
    // not run.
    bool submit(std::function<void()> job);

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t maxQueued_;
    std::size_t workers_;
    std::size_t running_ = 0;  // jobs taken off the queue and not yet finished
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
