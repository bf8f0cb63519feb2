#pragma once

#include <exception>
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

    // The same without a waiting thread: `done` gets nullptr once the transaction is durable, or the
    // error transact() would have thrown. False (and neither `work` nor `done` run) when the store has
    // more waiting than it takes on; the caller answers that request "busy". `done` may run on the
    // store's own thread: it hands the outcome on and returns.
    using Done = std::function<void(std::exception_ptr)>;
    virtual bool transactAsync(std::function<void(Storage&)> work, Done done);
    // True when transactAsync() returns before the work has run, so a caller need not give it a thread
    // of its own; false when it runs the work on the calling thread (blocking on the database).
    virtual bool asynchronous() const { return false; }
    // For logs and test names: "sqlite" or "postgresql".
    virtual const char* engine() const = 0;
};

// The store a --database value names: empty for the SQLite file `sqliteFile` (":memory:" for a
// throw-away one), or a "postgresql://" (or "postgres://") address. Throws DatabaseError.
std::unique_ptr<Store> openStore(const std::string& database, const std::string& sqliteFile);

// True for the addresses openStore() hands to PostgreSQL.
bool isPostgresAddress(const std::string& database);

}  // namespace server
