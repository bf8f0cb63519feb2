/*
 * Runs SQL on PostgreSQL through libpq behind the Statement interface. Results pass through check,
 * which either returns a usable one for the caller to clear or frees it and throws. prepare
 * creates a named statement on the server and returns a PgStatement, which collects values as
 * text, executes on the first step and then walks the fetched rows until reset. A PgStatement uses
 * its connection by reference, so the connection must outlive it.
 */
#include "server/storage/PgConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>

namespace server {

namespace {

// SQLSTATEs after which the whole transaction may simply run again.
bool transientState(const char* state) {
    // Errors that libpq raises itself, such as a lost connection, may carry no SQLSTATE; those do
    // not count as repeatable.
    if (!state) return false;
    const std::string_view code(state);
    return code == "40001"      // serialization_failure
           || code == "40P01"   // deadlock_detected
           || code == "23505";  // unique_violation: a concurrent insert of the same key won
}

// Any number the schema key may take: advisory locks are one 64-bit key per database.
constexpr const char* kSchemaLockKey = "7362526172";

}  // namespace

PgConnection::PgConnection(const std::string& address) {
    conn_ = PQconnectdb(address.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
        PQfinish(conn_);
        conn_ = nullptr;
        throw DatabaseError("cannot connect to PostgreSQL: " + message);
    }
    // Notices (an IF NOT EXISTS that found the table) are not failures and not worth a log line.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    exec("SET client_min_messages = warning");
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

// Reports the state libpq last saw, without asking the server, so a dropped link shows after a
// call has failed on it.
bool PgConnection::healthy() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

pg_result* PgConnection::check(pg_result* result, std::string_view what) const {
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    const bool transient = result && transientState(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    // The SQLSTATE and a result's message point into the result, so both are read before this.
    // Clearing a null result does nothing.
    PQclear(result);
    throw DatabaseError(std::string(what) + ": " + message, transient);
}

void PgConnection::exec(std::string_view sql) {
    const std::string text(sql);
    PQclear(check(PQexec(conn_, text.c_str()), "exec"));
}

std::unique_ptr<Statement> PgConnection::prepare(std::string_view sql) {
    std::string name = "s" + std::to_string(++prepared_);
    const std::string text(sql);
    PQclear(check(PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr), "prepare"));
    return std::make_unique<PgStatement>(*this, std::move(name));
}

void PgConnection::begin() {
    exec("BEGIN");
}

std::int64_t PgConnection::schemaVersion() {
    exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    // Over an empty table MAX is NULL, so COALESCE yields 0 and there is still one row to read.
    pg_result* result =
        check(PQexec(conn_, "SELECT COALESCE(MAX(version), 0) FROM schema_version"), "select");
    const std::string text = PQgetvalue(result, 0, 0);
    PQclear(result);
    return std::stoll(text);
}

// Replaces whatever rows there are with one. Run it inside a transaction: otherwise a failed
// INSERT leaves the table empty, which schemaVersion reads as 0.
void PgConnection::setSchemaVersion(std::int64_t version) {
    exec("DELETE FROM schema_version");
    exec("INSERT INTO schema_version(version) VALUES(" + std::to_string(version) + ")");
}

void PgConnection::lockSchema() {
    // The lock lasts until the transaction ends; without a begin() first it would be released as
    // soon as this SELECT finished.
    exec(std::string("SELECT pg_advisory_xact_lock(") + kSchemaLockKey + ")");
}

PgStatement::PgStatement(PgConnection& db, std::string name) : db_(db), name_(std::move(name)) {}

PgStatement::~PgStatement() {
    clearResult();
}

void PgStatement::clearResult() {
    if (result_) PQclear(result_);
    result_ = nullptr;
    row_ = -1;
}

Statement& PgStatement::bind(int index, std::int64_t value) {
    return bind(index, std::string_view(std::to_string(value)));
}

Statement& PgStatement::bind(int index, std::string_view value) {
    if (index <= 0) throw DatabaseError("bind: no parameter $" + std::to_string(index));
    // Parameters count from 1. Binding $3 first grows the list to three entries, and $1 and $2
    // stay NULL until bound.
    if (index > static_cast<int>(values_.size())) values_.resize(static_cast<std::size_t>(index));
    values_[static_cast<std::size_t>(index - 1)] = std::string(value);
    return *this;
}

Statement& PgStatement::bindNull(int index) {
    if (index <= 0) throw DatabaseError("bind: no parameter $" + std::to_string(index));
    if (index > static_cast<int>(values_.size())) values_.resize(static_cast<std::size_t>(index));
    values_[static_cast<std::size_t>(index - 1)].reset();
    return *this;
}

// The first call executes and fetches the whole result; later calls just move on. For two rows,
// row_ becomes 0 and 1 (true), then 2 (false). Values bound in between do not change the current
// result.
bool PgStatement::step() {
    if (!result_) {
        std::vector<const char*> pointers;
        pointers.reserve(values_.size());
        for (const auto& value : values_) pointers.push_back(value ? value->c_str() : nullptr);
        result_ = db_.check(PQexecPrepared(db_.handle(), name_.c_str(), static_cast<int>(pointers.size()),
                                           pointers.data(), nullptr, nullptr, 0),
                            "step");
    }
    ++row_;
    return row_ < PQntuples(result_);
}

void PgStatement::reset() {
    clearResult();
    values_.clear();
}

std::int64_t PgStatement::execute() {
    step();
    // An UPDATE of three rows gives "3"; a command without a count gives an empty string, leaving
    // changed at 0. The string lives in the result, so it is parsed before reset().
    const char* count = PQcmdTuples(result_);
    std::int64_t changed = 0;
    std::from_chars(count, count + std::strlen(count), changed);
    reset();
    return changed;
}

std::int64_t PgStatement::columnInt(int index) const {
    // NULL reads as 0, so a caller needs columnIsNull to tell the two apart.
    if (!result_ || PQgetisnull(result_, row_, index)) return 0;
    const char* text = PQgetvalue(result_, row_, index);
    std::int64_t value = 0;
    // "t"/"f" for a boolean column never occurs: the schema stores numbers as BIGINT.
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

std::string PgStatement::columnText(int index) const {
    if (!result_) return {};
    return std::string(PQgetvalue(result_, row_, index),
                       static_cast<std::size_t>(PQgetlength(result_, row_, index)));
}

bool PgStatement::columnIsNull(int index) const {
    return !result_ || PQgetisnull(result_, row_, index);
}

}  // namespace server
