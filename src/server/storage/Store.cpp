/*
 * Picks the storage engine from the database address, and gives a store that does not override it
 * a blocking transactAsync() built on transact().
 */
#include "server/storage/Store.h"

#include "server/storage/PgStore.h"
#include "server/storage/SqliteStore.h"

namespace server {

bool Store::transactAsync(std::function<void(Storage&)> work, Done done) {
    std::exception_ptr error;
    try {
        transact(work);
    } catch (...) {
        error = std::current_exception();
    }
    // Called outside the try, so an exception thrown by `done` itself is not caught and reported
    // to it a second time.
    done(error);
    return true;
}

bool isPostgresAddress(const std::string& database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<Store> openStore(const std::string& database, const std::string& sqliteFile) {
    if (database.empty()) return std::make_unique<SqliteStore>(sqliteFile);
    if (isPostgresAddress(database)) return std::make_unique<PgStore>(database);
    throw DatabaseError("--database expects a postgresql:// address");
}

}  // namespace server
