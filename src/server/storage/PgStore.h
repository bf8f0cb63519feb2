#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "server/storage/PgConnection.h"
#include "server/storage/Store.h"

namespace server {

// The shared store: one PostgreSQL database that any number of server processes use at once. Each
// transaction runs on a connection of this process's pool in parallel with the others; a player's row
// is locked for the length of the transaction (FOR UPDATE), so one player's requests run one after
// another across all processes, and PostgreSQL commits concurrent transactions together. A transaction
// that lost a conflict (a deadlock, a key inserted at the same moment) is run again.
class PgStore final : public Store {
  public:
    explicit PgStore(std::string address, std::size_t connections = 8);
    ~PgStore() override;

    void migrate() override;
    void transact(const std::function<void(Storage&)>& work) override;
    const char* engine() const override { return "postgresql"; }

  private:
    struct Slot {
        std::unique_ptr<PgConnection> connection;
        std::unique_ptr<Storage> storage;
    };

    std::unique_ptr<Slot> acquire();
    void release(std::unique_ptr<Slot> slot);

    std::string address_;
    std::size_t capacity_;
    PlayerCache cache_;

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Slot>> idle_;
    std::size_t open_ = 0;
};

}  // namespace server
