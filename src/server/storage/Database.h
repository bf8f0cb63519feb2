#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace server {

// A storage failure; the request that met it is rolled back and answered with a server error.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Database;

// One prepared statement; values are only ever bound, never spliced into SQL text.
class Statement {
  public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view value);
    Statement& bindNull(int index);

    // Advances to the next row; false when there is none. Throws DatabaseError on failure, including a
    // constraint violation.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    std::int64_t columnInt(int index) const;
    std::string columnText(int index) const;
    bool columnIsNull(int index) const;

  private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The server's SQLite connection. A file database runs in WAL mode with full synchronisation, so a
// committed transaction survives a crash of the process (and of the machine).
class Database {
  public:
    // ":memory:" for an in-memory database.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(std::string_view sql);
    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(std::string_view what) const;
    std::int64_t lastInsertId() const;

  private:
    sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless committed.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace server
