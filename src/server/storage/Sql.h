#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace server {

// A storage failure; the request that met it is rolled back and answered with a server error.
class DatabaseError : public std::runtime_error {
  public:
    explicit DatabaseError(const std::string& what, bool transient = false)
        : std::runtime_error(what), transient_(transient) {}
    // A conflict with a concurrent transaction (a deadlock, a serialisation failure, a unique key taken
    // at the same moment): the whole transaction may be run again.
    bool transient() const { return transient_; }

  private:
    bool transient_ = false;
};

// The two SQL engines the server runs on. Statements are written in the part of SQL both understand
// ("$1" parameters, ON CONFLICT, RETURNING); only the schema and row locks differ.
enum class Dialect { sqlite, postgresql };

// One prepared statement; values are only ever bound, never spliced into SQL text.
class Statement {
  public:
    virtual ~Statement() = default;

    virtual Statement& bind(int index, std::int64_t value) = 0;
    virtual Statement& bind(int index, std::string_view value) = 0;
    virtual Statement& bindNull(int index) = 0;

    // Advances to the next row; false when there is none. Throws DatabaseError on failure, including a
    // constraint violation.
    virtual bool step() = 0;
    // Ends the current run and clears the bound values.
    virtual void reset() = 0;
    // Runs a statement that returns no rows.
    void run() {
        while (step()) {
        }
        reset();
    }
    // Runs an INSERT, UPDATE or DELETE without RETURNING and answers how many rows it changed (a
    // conflict skipped by ON CONFLICT DO NOTHING changes none).
    virtual std::int64_t execute() = 0;

    virtual std::int64_t columnInt(int index) const = 0;
    virtual std::string columnText(int index) const = 0;
    virtual bool columnIsNull(int index) const = 0;
};

// One open connection to the database; used by one thread at a time.
class Connection {
  public:
    virtual ~Connection() = default;

    virtual Dialect dialect() const = 0;
    // Runs SQL text written by this program (never text that came from outside).
    virtual void exec(std::string_view sql) = 0;
    virtual std::unique_ptr<Statement> prepare(std::string_view sql) = 0;

    // Opens a write transaction.
    virtual void begin() = 0;
    // The schema version the migrations have reached, and recording a new one (inside a transaction).
    virtual std::int64_t schemaVersion() = 0;
    virtual void setSchemaVersion(std::int64_t version) = 0;
    // Inside a transaction: keeps other processes from migrating at the same time.
    virtual void lockSchema() = 0;
};

// A running statement; reset when the lease ends so that no read stays open on the connection.
class StatementLease {
  public:
    explicit StatementLease(Statement& statement) : statement_(statement) {}
    ~StatementLease() { statement_.reset(); }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    Statement* operator->() { return &statement_; }

  private:
    Statement& statement_;
};

}  // namespace server
