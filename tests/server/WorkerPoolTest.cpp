#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "server/net/WorkerPool.h"

namespace server {
namespace {

using namespace std::chrono_literals;

// Jobs that stay in their worker until released, counting how many have finished.
class Gate {
  public:
    std::function<void()> job() {
        return [this] {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return open_; });
            ++finished_;
            changed_.notify_all();
        };
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Bounds a hang only: the jobs run at once on any machine.
    bool waitFinished(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 60s, [&] { return finished_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int finished_ = 0;
    bool open_ = false;
};

TEST(WorkerPool, AdmitsAJobForEveryWorkerAndQueueSlotWhetherOrNotTheWorkersHaveTakenTheirsYet) {
    struct Case {
        int workers;
        std::size_t queue;
    };
    for (const Case c : {Case{2, 0}, Case{2, 4}, Case{1, 3}}) {
        const std::size_t capacity = static_cast<std::size_t>(c.workers) + c.queue;
        Gate gate;
        {
            WorkerPool pool(c.workers, c.queue);
            // Submitted in one burst: the workers may not have woken for the first ones yet.
            for (std::size_t i = 0; i < capacity; ++i)
                EXPECT_TRUE(pool.submit(gate.job())) << c.workers << "+" << c.queue << ": job " << i;
            EXPECT_FALSE(pool.submit(gate.job())) << c.workers << "+" << c.queue << ": one beyond";
            gate.open();
            EXPECT_TRUE(gate.waitFinished(static_cast<int>(capacity)));
        }
    }
}

}  // namespace
}  // namespace server
