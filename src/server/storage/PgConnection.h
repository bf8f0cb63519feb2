#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/storage/Sql.h"

struct pg_conn;
struct pg_result;

namespace server {

// A PostgreSQL connection (libpq). Statements are prepared on the server once per connection; values
// travel as bound text parameters.
class PgConnection final : public Connection {
  public:
    // A libpq connection string or "postgresql://" address. Throws DatabaseError; the message never
    // contains the address (it may hold a password).
    explicit PgConnection(const std::string& address);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    Dialect dialect() const override { return Dialect::postgresql; }
    void exec(std::string_view sql) override;
    std::unique_ptr<Statement> prepare(std::string_view sql) override;
    void begin() override;
    std::int64_t schemaVersion() override;
    void setSchemaVersion(std::int64_t version) override;
    void lockSchema() override;

    // False once the server went away; the pool then opens a new connection.
    bool healthy() const;
    pg_conn* handle() const { return conn_; }
    // Takes a result: returns it when it succeeded, else frees it and throws.
    pg_result* check(pg_result* result, std::string_view what) const;

  private:
    pg_conn* conn_ = nullptr;
    int prepared_ = 0;
};

class PgStatement final : public Statement {
  public:
    PgStatement(PgConnection& db, std::string name);
    ~PgStatement() override;
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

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
    void clearResult();

    PgConnection& db_;
    std::string name_;
    std::vector<std::optional<std::string>> values_;
    pg_result* result_ = nullptr;
    int row_ = -1;
};

}  // namespace server
