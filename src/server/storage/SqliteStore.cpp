#include "server/storage/SqliteStore.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>
#include <string>

namespace server {

namespace {

// A commit may carry this many requests; the rest wait for the next one, so no caller waits for an
// unbounded batch.
constexpr std::size_t kMaxBatch = 512;
// Syncs under way at once at most.
constexpr int kSyncThreads = 3;
// The log starts over once a checkpoint left at most this many frames for the writer to copy; a
// checkpoint runs this many passes at most to get there. Starting over stops the writer for two syncs,
// so it waits until the log holds many frames (64 MiB of 4 KiB pages by default): each time costs the
// writer a few milliseconds, and at full load a log that size fills in about a second.
constexpr int kRemainderFrames = 256;
constexpr int kCheckpointPasses = 6;
// The writer's page cache, in KiB (SQLite's own default is 2 MiB). Every request touches its player's
// row and the newest part of the replay memory, which at full load grows by a few MiB a second; pages
// that fell out of a small cache are read back from the file inside the commit.
constexpr int kWriterCacheKiB = 32 * 1024;

void rollbackQuietly(Connection& db) {
    try {
        db.exec("ROLLBACK");
    } catch (const DatabaseError&) {
        // SQLite already rolled back (or there was no transaction): nothing is left to undo.
    }
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, int busyMs, std::size_t maxWaiting, int restartFrames)
    : db_(path, busyMs, Durability::bySyncLog),
      storage_(db_, cache_),
      maxWaiting_(maxWaiting),
      writer_([this] { writerLoop(); }),
      restartFrames_(restartFrames) {
    if (!db_.syncsByCaller()) return;
    path_ = path;
    try {
        db_.exec("PRAGMA wal_autocheckpoint=0");
        db_.exec("PRAGMA cache_size=-" + std::to_string(kWriterCacheKiB));
    } catch (const DatabaseError& error) {
        spdlog::warn("the writer keeps checkpointing itself: {}", error.what());
    }
    for (int i = 0; i < kSyncThreads; ++i) syncers_.emplace_back([this] { syncLoop(); });
    checkpointer_ = std::thread([this] { checkpointLoop(); });
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    {
        std::lock_guard lock(syncMutex_);
        writerDone_ = true;
    }
    syncWake_.notify_all();
    checkpointWake_.notify_all();
    for (auto& syncer : syncers_) syncer.join();
    if (checkpointer_.joinable()) checkpointer_.join();
}

void SqliteStore::checkpointLoop() {
    // A checkpoint copies what the log holds into the database file and syncs it; it never waits for
    // the writer (PASSIVE), so the log grows at most by what a few tenths of a second write. It runs
    // again at once while the writer added much during the last one, so that what is left for the
    // writer to copy itself before the log starts over is a few pages.
    std::unique_ptr<SqliteConnection> db;
    std::unique_lock lock(syncMutex_);
    while (!writerDone_) {
        checkpointWake_.wait_for(lock, std::chrono::milliseconds(100));
        if (writerDone_) break;
        lock.unlock();
        try {
            if (!db) db = std::make_unique<SqliteConnection>(path_);
            int copiedBefore = -1;
            for (int pass = 0; pass < kCheckpointPasses; ++pass) {
                int logFrames = 0;
                int copied = 0;
                if (sqlite3_wal_checkpoint_v2(db->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                              &copied) != SQLITE_OK)
                    db->fail("checkpoint");
                // Frames written since the previous pass ended; a log that restarted meanwhile counts
                // from its start.
                const int added =
                    copiedBefore < 0 || logFrames < copiedBefore ? logFrames : logFrames - copiedBefore;
                copiedBefore = copied;
                if (added <= kRemainderFrames) {
                    if (logFrames >= restartFrames_) restartDue_ = true;
                    break;
                }
            }
        } catch (const DatabaseError& error) {
            spdlog::warn("checkpoint failed: {}", error.what());
        }
        lock.lock();
    }
}

void SqliteStore::restartLog() {
    // A checkpoint that copies every frame lets the next write transaction begin the log again at its
    // start: the log is then written over the same, already allocated blocks instead of growing into
    // new ones, which costs the writer fresh page-cache pages and each sync the file system's metadata.
    // The checkpoint syncs the log before it copies and the database file after, so the frames it lets
    // be overwritten are on the disk by then.
    int logFrames = 0;
    int copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        spdlog::warn("checkpoint failed: {}", sqlite3_errmsg(db_.handle()));
}

void SqliteStore::migrate() {
    Job job;
    job.work = [](Storage& storage) { storage.migrate(); };
    job.ownTransactions = true;
    runAndWait(std::move(job));
}

void SqliteStore::transact(const std::function<void(Storage&)>& work) {
    Job job;
    job.work = work;
    runAndWait(std::move(job));
}

bool SqliteStore::transactAsync(std::function<void(Storage&)> work, Done done) {
    Job job;
    job.work = std::move(work);
    job.done = std::move(done);
    return enqueue(std::move(job), true);
}

void SqliteStore::runAndWait(Job job) {
    // Each caller waits on its own signal, so the writer wakes exactly the callers of a commit. It is
    // given under the caller's lock: once the caller sees it, the writer no longer touches the signal.
    std::mutex mutex;
    std::condition_variable signal;
    bool finished = false;
    std::exception_ptr error;
    job.done = [&](std::exception_ptr outcome) {
        std::lock_guard lock(mutex);
        error = std::move(outcome);
        finished = true;
        signal.notify_one();
    };
    if (!enqueue(std::move(job), false)) throw DatabaseError("store is closing");
    std::unique_lock lock(mutex);
    signal.wait(lock, [&finished] { return finished; });
    if (error) std::rethrow_exception(error);
}

bool SqliteStore::enqueue(Job job, bool bounded) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || (bounded && queue_.size() >= maxWaiting_)) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void SqliteStore::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and every submitted job answered
        std::deque<Job> batch;
        if (queue_.front().ownTransactions) {
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
        } else {
            while (!queue_.empty() && !queue_.front().ownTransactions && batch.size() < kMaxBatch) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        lock.unlock();
        if (restartDue_.exchange(false)) restartLog();
        if (logLost_) {
            // Nothing may be committed that could not be promised durable.
            for (Job& job : batch)
                job.error = std::make_exception_ptr(DatabaseError("the log could not be synced"));
            answer(batch);
            batch.clear();
            lock.lock();
            continue;
        }
        if (batch.front().ownTransactions) {
            try {
                batch.front().work(storage_);
                storage_.publishSaved();
            } catch (...) {
                storage_.discardSince(0);
                batch.front().error = std::current_exception();
            }
        } else {
            commitBatch(batch);
        }
        if (db_.syncsByCaller()) {
            {
                std::lock_guard syncLock(syncMutex_);
                unsynced_.push_back(std::move(batch));
            }
            syncWake_.notify_one();
        } else {
            answer(batch);
        }
        batch.clear();
        lock.lock();
    }
}

void SqliteStore::syncLoop() {
    std::unique_lock lock(syncMutex_);
    for (;;) {
        syncWake_.wait(lock, [this] { return writerDone_ || !unsynced_.empty(); });
        if (unsynced_.empty()) return;
        std::deque<std::deque<Job>> batches = std::move(unsynced_);
        unsynced_.clear();
        const std::uint64_t turn = syncsBegun_++;
        bool lost = logLost_;
        lock.unlock();
        // One sync covers every batch committed before it started.
        if (!lost) {
            try {
                db_.syncLog();
            } catch (const DatabaseError& error) {
                // After a failed fsync the kernel may have dropped the unwritten pages; nothing
                // committed from now on can be promised durable, so every later caller hears failure.
                spdlog::critical("{}; every later change is refused", error.what());
                lost = true;
            }
        }
        lock.lock();
        // Outcomes go out in the order the syncs began. A later sync may report success for pages an
        // earlier, failed one lost (the kernel tells an fsync error once), so a sync that began after a
        // failed one fails too.
        syncTurn_.wait(lock, [this, turn] { return syncsAnswered_ == turn; });
        if (logLost_) lost = true;
        if (lost) logLost_ = true;
        lock.unlock();
        for (auto& batch : batches) {
            if (lost)
                for (Job& job : batch)
                    if (!job.error)
                        job.error = std::make_exception_ptr(DatabaseError("the log could not be synced"));
            answer(batch);
        }
        lock.lock();
        ++syncsAnswered_;
        syncTurn_.notify_all();
    }
}

void SqliteStore::answer(std::deque<Job>& batch) {
    for (Job& job : batch) {
        try {
            job.done(job.error);
        } catch (const std::exception& error) {
            // A callback only hands the outcome on; one that fails must not stop the store.
            spdlog::error("store callback failed: {}", error.what());
        }
    }
}

void SqliteStore::commitBatch(std::deque<Job>& batch) {
    const auto failAll = [&batch](const DatabaseError& error) {
        for (Job& job : batch)
            if (!job.error) job.error = std::make_exception_ptr(error);
    };
    try {
        db_.begin();
    } catch (const DatabaseError& error) {
        failAll(error);
        return;
    }
    for (Job& job : batch) {
        try {
            Savepoint savepoint(storage_, "request");
            try {
                job.work(storage_);
            } catch (...) {
                job.error = std::current_exception();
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
