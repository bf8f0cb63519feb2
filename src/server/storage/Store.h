#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/storage/Storage.h"

namespace server {

// Where the server keeps everything: the rules hand it units of work and never learn which engine runs
// them. Safe to call from many threads at once.
class Store {
  public:
    virtual ~Store() = default;

    // Creates or upgrades the schema; call once before serving.
    virtual void migrate() = 0;
    // Runs `work` in one transaction and returns once that transaction is durable. When `work` throws, its
    // changes are undone and the exception comes back out. A DatabaseError (also from the commit) means
    // nothing of `work` was kept. `work` may be run again after a transient conflict, so it must not act
    // outside the storage it is given.
    virtual void transact(const std::function<void(Storage&)>& work) = 0;
    // For logs and test names: "sqlite" or "postgresql".
    virtual const char* engine() const = 0;
};

// The store a --database value names: empty for the SQLite file `sqliteFile` (":memory:" for a
// throw-away one), or a "postgresql://" (or "postgres://") address. Throws DatabaseError.
std::unique_ptr<Store> openStore(const std::string& database, const std::string& sqliteFile);

// True for the addresses openStore() hands to PostgreSQL.
bool isPostgresAddress(const std::string& database);

}  // namespace server
