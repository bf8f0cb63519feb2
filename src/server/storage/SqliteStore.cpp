#include "server/storage/SqliteStore.h"

#include <spdlog/spdlog.h>

namespace server {

namespace {

// A commit may carry this many requests; the rest wait for the next one, so no caller waits for an
// unbounded batch.
constexpr std::size_t kMaxBatch = 512;

void rollbackQuietly(Connection& db) {
    try {
        db.exec("ROLLBACK");
    } catch (const DatabaseError&) {
        // SQLite already rolled back (or there was no transaction): nothing is left to undo.
    }
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, int busyMs)
    : db_(path, busyMs), storage_(db_, cache_), writer_([this] { writerLoop(); }) {}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void SqliteStore::migrate() {
    const std::function<void(Storage&)> work = [](Storage& storage) { storage.migrate(); };
    Job job;
    job.work = &work;
    job.ownTransactions = true;
    submit(job);
}

void SqliteStore::transact(const std::function<void(Storage&)>& work) {
    Job job;
    job.work = &work;
    submit(job);
}

void SqliteStore::submit(Job& job) {
    std::unique_lock lock(mutex_);
    if (stopping_) throw DatabaseError("store is closing");
    queue_.push_back(&job);
    wake_.notify_one();
    finished_.wait(lock, [&job] { return job.done; });
    if (job.error) std::rethrow_exception(job.error);
}

void SqliteStore::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and every submitted job answered
        std::deque<Job*> batch;
        if (queue_.front()->ownTransactions) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        } else {
            while (!queue_.empty() && !queue_.front()->ownTransactions && batch.size() < kMaxBatch) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        lock.unlock();
        if (batch.front()->ownTransactions) {
            try {
                (*batch.front()->work)(storage_);
                storage_.publishSaved();
            } catch (...) {
                storage_.discardSince(0);
                batch.front()->error = std::current_exception();
            }
        } else {
            commitBatch(batch);
        }
        lock.lock();
        for (Job* job : batch) job->done = true;
        finished_.notify_all();
    }
}

void SqliteStore::commitBatch(std::deque<Job*>& batch) {
    const auto failAll = [&batch](const DatabaseError& error) {
        for (Job* job : batch)
            if (!job->error) job->error = std::make_exception_ptr(error);
    };
    try {
        db_.begin();
    } catch (const DatabaseError& error) {
        failAll(error);
        return;
    }
    for (Job* job : batch) {
        try {
            Savepoint savepoint(storage_, "request");
            try {
                (*job->work)(storage_);
            } catch (...) {
                job->error = std::current_exception();
                savepoint.undo();
                continue;
            }
            savepoint.release();
        } catch (const DatabaseError& error) {
            // The transaction itself is gone (SQLite rolls back on a full disk, for one): nothing of this
            // batch is kept, so no one of it may hear success.
            spdlog::error("shared transaction lost: {}", error.what());
            rollbackQuietly(db_);
            storage_.discardSince(0);
            failAll(error);
            return;
        }
    }
    try {
        db_.exec("COMMIT");
        storage_.publishSaved();
    } catch (const DatabaseError& error) {
        spdlog::error("commit failed: {}", error.what());
        rollbackQuietly(db_);
        storage_.discardSince(0);
        failAll(error);
    }
}

}  // namespace server
