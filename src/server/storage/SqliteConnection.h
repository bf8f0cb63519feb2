#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// How a committed transaction of a file database becomes durable.
enum class Durability {
    // SQLite syncs the log at every COMMIT: a committed transaction survives a crash of the process and
    // of the machine.
    eachCommit,
    // COMMIT writes the log without waiting for the disk; the caller makes commits durable with
    // syncLog(), which covers every commit before it. Meanwhile a committed transaction survives a crash
    // of the process but not of the machine, so nothing may be acknowledged before syncLog() returns.
    // Falls back to eachCommit where the log is not a WAL file.
    bySyncLog,
};

// An SQLite connection. A file database runs in WAL mode.
class SqliteConnection final : public Connection {
  public:
    // ":memory:" for an in-memory database. `busyMs` is how long a statement waits for a lock another
    // connection holds before it fails.
    explicit SqliteConnection(const std::string& path, int busyMs = 5000,
                              Durability durability = Durability::eachCommit);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Dialect dialect() const override { return Dialect::sqlite; }
    void exec(std::string_view sql) override;
    std::unique_ptr<Statement> prepare(std::string_view sql) override;
    void begin() override;
    std::int64_t schemaVersion() override;
    void setSchemaVersion(std::int64_t version) override;
    void lockSchema() override {}  // BEGIN IMMEDIATE already holds the only write lock

    sqlite3* handle() const { return db_; }
    // True when commits wait for syncLog() (bySyncLog on a WAL file).
    bool syncsByCaller() const { return walFd_ >= 0; }
    // Makes every commit so far durable (an fdatasync of the WAL file). Safe from another thread than the
    // one running transactions. Throws DatabaseError when the disk refuses.
    void syncLog() const;
    [[noreturn]] void fail(std::string_view what) const;

  private:
    // BEGIN, COMMIT and the savepoints repeat for every request; they are prepared once and reused
    // instead of being parsed again each time.
    sqlite3_stmt* controlStatement(const std::string& sql);

    sqlite3* db_ = nullptr;
    int walFd_ = -1;
    std::unordered_map<std::string, sqlite3_stmt*> control_;
};

class SqliteStatement final : public Statement {
  public:
    SqliteStatement(SqliteConnection& db, std::string_view sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    Statement& bind(int index, std::int64_t value) override;
    Statement& bind(int index, std::string_view value) override;
    Statement& bindNull(int index) override;
    bool step() override;
    void reset() override;
    std::int64_t execute() override;
    std::int64_t columnInt(int index) const override;
    std::string columnText(int index) const override;
    bool columnIsNull(int index) const override;

  private:
    // SQLite numbers "$N" parameters by first appearance; this maps N to SQLite's own index.
    int slot(int index) const;

    SqliteConnection& db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<int> slots_;
};

}  // namespace server
