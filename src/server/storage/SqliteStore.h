#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "server/storage/SqliteConnection.h"
#include "server/storage/Store.h"

namespace server {

// The embedded store: one SQLite file, one connection and one writer thread. SQLite lets one transaction
// write at a time and the durable commit (an fsync) costs far more than any request's rules, so the
// writer commits whatever arrived meanwhile together: each request in its own savepoint (a failing one
// is undone alone), one COMMIT for all, and every caller woken only after that commit. Requests of one
// player are thereby run one after another, and many players share each fsync.
class SqliteStore final : public Store {
  public:
    // `path` is a file or ":memory:"; `busyMs` how long a write waits for a lock another process holds.
    explicit SqliteStore(const std::string& path, int busyMs = 5000);
    ~SqliteStore() override;

    void migrate() override;
    void transact(const std::function<void(Storage&)>& work) override;
    const char* engine() const override { return "sqlite"; }

  private:
    struct Job {
        const std::function<void(Storage&)>* work = nullptr;
        bool ownTransactions = false;  // migrations open and commit their own
        std::exception_ptr error;
        bool done = false;
    };

    void submit(Job& job);
    void writerLoop();
    void commitBatch(std::deque<Job*>& batch);

    SqliteConnection db_;
    PlayerCache cache_;
    Storage storage_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace server
