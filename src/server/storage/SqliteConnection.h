#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "server/storage/Sql.h"

namespace server {

// An SQLite connection. A file database runs in WAL mode with full synchronisation, so a committed
// transaction survives a crash of the process (and of the machine).
class SqliteConnection final : public Connection {
  public:
    // ":memory:" for an in-memory database. `busyMs` is how long a statement waits for a lock another
    // connection holds before it fails.
    explicit SqliteConnection(const std::string& path, int busyMs = 5000);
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
    [[noreturn]] void fail(std::string_view what) const;

  private:
    // BEGIN, COMMIT and the savepoints repeat for every request; they are prepared once and reused
    // instead of being parsed again each time.
    sqlite3_stmt* controlStatement(const std::string& sql);

    sqlite3* db_ = nullptr;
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
