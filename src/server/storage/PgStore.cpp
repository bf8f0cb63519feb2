/*
 * Runs units of work as PostgreSQL transactions on a bounded pool of connections. A transaction
 * borrows a slot, begins, works, commits and gives the slot back; a transient conflict is rolled
 * back and repeated on the same slot. One mutex guards the idle list and the count of open slots,
 * and it is not held while connecting or running SQL.
 */
#include "server/storage/PgStore.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <random>
#include <thread>

namespace server {

namespace {

constexpr int kAttempts = 5;

void rollbackQuietly(Connection& db) {
    try {
        db.exec("ROLLBACK");
    } catch (const DatabaseError&) {
        // The connection is gone; the server rolls the transaction back itself.
    }
}

}  // namespace

PgStore::PgStore(std::string address, std::size_t connections)
    : address_(std::move(address)), capacity_(std::max<std::size_t>(1, connections)) {
    // Fails at start (not at the first request) when the database cannot be reached.
    release(acquire());
}

PgStore::~PgStore() = default;

std::unique_ptr<PgStore::Slot> PgStore::acquire() {
    {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [this] { return !idle_.empty() || open_ < capacity_; });
        if (!idle_.empty()) {
            auto slot = std::move(idle_.back());
            idle_.pop_back();
            return slot;
        }
        // Idle and borrowed slots both count. The place is taken before the mutex is freed, so
        // other threads cannot exceed the capacity while this one connects.
        ++open_;
    }
    try {
        auto slot = std::make_unique<Slot>();
        slot->connection = std::make_unique<PgConnection>(address_);
        slot->storage = std::make_unique<Storage>(*slot->connection, cache_);
        return slot;
    } catch (...) {
        // A failed connection gives its place back and wakes one waiter, which may then try to
        // open its own.
        std::lock_guard lock(mutex_);
        --open_;
        available_.notify_one();
        throw;
    }
}

void PgStore::release(std::unique_ptr<Slot> slot) {
    std::lock_guard lock(mutex_);
    if (slot->connection->healthy()) {
        idle_.push_back(std::move(slot));
    } else {
        // A connection the server dropped is replaced by a new one on the next demand.
        --open_;
    }
    available_.notify_one();
}

void PgStore::migrate() {
    auto slot = acquire();
    try {
        slot->storage->migrate();
    } catch (...) {
        release(std::move(slot));
        throw;
    }
    release(std::move(slot));
}

// The work may run up to five times, so its effects outside the storage must bear repeating.
void PgStore::transact(const std::function<void(Storage&)>& work) {
    auto slot = acquire();
    Connection& db = *slot->connection;
    Storage& storage = *slot->storage;
    for (int attempt = 1;; ++attempt) {
        try {
            db.begin();
            work(storage);
            db.exec("COMMIT");
            storage.publishSaved();
            release(std::move(slot));
            return;
        } catch (const DatabaseError& error) {
            rollbackQuietly(db);
            storage.discardSince(0);
            // A retry uses this same connection, so a dead one ends the attempts.
            if (!error.transient() || attempt == kAttempts || !slot->connection->healthy()) {
                release(std::move(slot));
                throw;
            }
            spdlog::info("transaction conflict, running it again ({}): {}", attempt, error.what());
            // A short random pause keeps two conflicting transactions from meeting again at once.
            thread_local std::minstd_rand random(std::random_device{}());
            // The bound grows with the attempt: under 1 ms after the first, under 4 ms after the
            // fourth.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (1000u * attempt)));
        } catch (...) {
            rollbackQuietly(db);
            storage.discardSince(0);
            release(std::move(slot));
            throw;
        }
    }
}

}  // namespace server
