/*
 * Runs submitted jobs on threads that start in the constructor and take jobs from one deque in the
 * order they were admitted. submit() and work() share the deque, the running count and the stop
 * flag under one mutex, while the job itself runs with that mutex released.
 */
#include "server/net/WorkerPool.h"

#include <spdlog/spdlog.h>

namespace server {

WorkerPool::WorkerPool(int threads, std::size_t maxQueued)
    : maxQueued_(maxQueued), workers_(static_cast<std::size_t>(std::max(1, threads))) {
    for (std::size_t i = 0; i < workers_; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool WorkerPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // With 2 workers and maxQueued 3, five unfinished jobs are admitted and a sixth is
        // refused.
        if (stopping_ || running_ + queue_.size() >= workers_ + maxQueued_) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping, so jobs already queued still
            // run before the threads end.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
        }
        try {
            job();
        } catch (const std::exception& error) {
            // Jobs answer their own failures; this is the last guard of the thread.
            spdlog::error("request job failed: {}", error.what());
        }
        std::lock_guard lock(mutex_);
        --running_;
    }
}

}  // namespace server
