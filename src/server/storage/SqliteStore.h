#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "server/storage/SqliteConnection.h"
#include "server/storage/Store.h"

namespace server {

// The embedded store: one SQLite file, one connection and one writer thread. SQLite lets one transaction
// write at a time and the durable commit (an fsync) costs far more than any request's rules, so the
// writer commits whatever arrived meanwhile together: each request in its own savepoint (a failing one
// is undone alone), one COMMIT for all, and every caller woken only after that commit. Requests of one
// player are thereby run one after another, and many players share each fsync. A caller need not wait
// on a thread of its own (transactAsync): each outcome goes to its callback once durable.
//
// On a WAL file the fsync is not the writer's: sync threads sync the log while the writer already runs
// the next batch, each handing out the outcomes of the batches committed before its sync began. A batch
// committed while a sync is under way starts one of its own on the next free sync thread instead of
// waiting for it: the disk takes overlapping syncs at little more than the cost of one. No caller hears
// of a commit before a sync that covers it. One more thread copies the log into the database file
// (the checkpoint) on a connection of its own, so the writer stops only to copy what it wrote meanwhile,
// after which the log starts over at its beginning instead of growing.
class SqliteStore final : public Store {
  public:
    // `path` is a file or ":memory:"; `busyMs` how long a write waits for a lock another process holds.
    // `maxWaiting` bounds the transactions transactAsync() lets wait for the writer. The log starts over
    // once it holds `restartFrames` pages and a checkpoint copied nearly all of them.
    explicit SqliteStore(const std::string& path, int busyMs = 5000, std::size_t maxWaiting = 4096,
                         int restartFrames = 4096);
    ~SqliteStore() override;

    void migrate() override;
    void transact(const std::function<void(Storage&)>& work) override;
    bool transactAsync(std::function<void(Storage&)> work, Done done) override;
    bool asynchronous() const override { return true; }
    const char* engine() const override { return "sqlite"; }

  private:
    struct Job {
        std::function<void(Storage&)> work;
        Done done;
        bool ownTransactions = false;  // migrations open and commit their own
        std::exception_ptr error;
    };

    // Runs `job` and waits for its outcome (rethrown here).
    void runAndWait(Job job);
    // False when the store is closing, or when `bounded` and the queue is full.
    bool enqueue(Job job, bool bounded);
    void writerLoop();
    void commitBatch(std::deque<Job>& batch);
    void syncLoop();
    void checkpointLoop();
    void restartLog();
    static void answer(std::deque<Job>& batch);

    SqliteConnection db_;
    PlayerCache cache_;
    Storage storage_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::size_t maxWaiting_;
    bool stopping_ = false;
    std::thread writer_;

    // Batches committed and not yet synced, oldest first.
    std::mutex syncMutex_;
    std::condition_variable syncWake_;
    std::deque<std::deque<Job>> unsynced_;
    bool writerDone_ = false;
    // A sync failed: from then on the writer refuses every transaction, since it could not promise it.
    std::atomic<bool> logLost_ = false;
    std::vector<std::thread> syncers_;
    // Syncs begun and syncs whose outcomes went out: each sync thread waits for its turn to answer.
    std::uint64_t syncsBegun_ = 0;
    std::uint64_t syncsAnswered_ = 0;
    std::condition_variable syncTurn_;

    std::string path_;
    int restartFrames_;
    std::condition_variable checkpointWake_;  // with syncMutex_
    std::thread checkpointer_;
    // The checkpoint thread copied the log: the writer finishes the copy so that the log starts over.
    std::atomic<bool> restartDue_ = false;
};

}  // namespace server
