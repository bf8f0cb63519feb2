/*
 * Wraps an SQLite handle and its prepared statements behind the engine-neutral interface. Opening
 * a file database settles the journal mode first, then whether commits sync by themselves or wait
 * for syncLog(), since the second choice depends on the first. Transaction control runs through
 * statements kept on the connection, other SQL through one-off calls or statement objects, which
 * use the connection's handle and must be destroyed before it. Failures surface as DatabaseError.
 */
#include "server/storage/SqliteConnection.h"

#include "server/storage/LogWriteGathering.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace server {

SqliteConnection::SqliteConnection(const std::string& path, int busyMs, Durability durability) {
    // The connection that commits often and syncs by itself writes each commit's log pages at once.
    const char* vfs =
        durability == Durability::bySyncLog && path != ":memory:" ? logWriteGatheringVfs() : nullptr;
    // NOMUTEX leaves out SQLite's own locking of the handle, so two threads must not use it at
    // once.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        vfs) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; it is null only when memory ran out.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, busyMs);
    if (path != ":memory:") {
        SqliteStatement mode(*this, "PRAGMA journal_mode=WAL");
        const bool wal = mode.step() && mode.columnText(0) == "wal";
        mode.reset();
        if (wal && durability == Durability::bySyncLog) {
            // The WAL file exists once the connection has read the database in WAL mode; an fdatasync
            // through any descriptor of it flushes what SQLite wrote through its own.
            exec("PRAGMA schema_version");
            walFd_ = ::open((path + "-wal").c_str(), O_RDWR | O_CLOEXEC);
        }
        // Without the descriptor nobody could sync the log later, so a failed open falls back to a
        // sync at every commit.
        exec(walFd_ >= 0 ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    }
    // SQLite keeps this setting per connection, so each one has to turn it on.
    exec("PRAGMA foreign_keys=ON");
}

void SqliteConnection::syncLog() const {
    if (walFd_ < 0) return;
    if (::fdatasync(walFd_) != 0)
        throw DatabaseError(std::string("cannot sync the log: ") + std::strerror(errno));
}

SqliteConnection::~SqliteConnection() {
    if (walFd_ >= 0) ::close(walFd_);
    // sqlite3_close refuses to close a handle that still has unfinalized statements, so these go
    // first.
    for (auto& [sql, stmt] : control_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

namespace {

bool isTransactionControl(std::string_view sql) {
    // A text with a semicolon may hold several statements, and preparing it would run just the
    // first; it goes to sqlite3_exec instead.
    for (const std::string_view head : {"BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT ", "RELEASE "})
        if (sql.starts_with(head)) return sql.find(';') == std::string_view::npos;
    return false;
}

}  // namespace

sqlite3_stmt* SqliteConnection::controlStatement(const std::string& sql) {
    const auto it = control_.find(sql);
    if (it != control_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail("prepare");
    }
    // The key is the whole text, so each distinct savepoint name adds an entry that lives as long
    // as the connection.
    control_.emplace(sql, stmt);
    return stmt;
}

void SqliteConnection::exec(std::string_view sql) {
    const std::string text(sql);
    if (isTransactionControl(sql)) {
        sqlite3_stmt* stmt = controlStatement(text);
        const int rc = sqlite3_step(stmt);
        // The message is copied before the reset, and the reset happens even on failure so that
        // the kept statement can run again.
        const std::string message = rc == SQLITE_DONE || rc == SQLITE_ROW ? "" : sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        if (!message.empty()) throw DatabaseError(message);
        return;
    }
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

std::unique_ptr<Statement> SqliteConnection::prepare(std::string_view sql) {
    return std::make_unique<SqliteStatement>(*this, sql);
}

void SqliteConnection::begin() {
    // IMMEDIATE takes the write lock now, so any wait for another writer happens here and not at
    // the first write halfway through the work.
    exec("BEGIN IMMEDIATE");
}

std::int64_t SqliteConnection::schemaVersion() {
    SqliteStatement version(*this, "PRAGMA user_version");
    version.step();
    return version.columnInt(0);
}

void SqliteConnection::setSchemaVersion(std::int64_t version) {
    exec("PRAGMA user_version=" + std::to_string(version));
}

void SqliteConnection::fail(std::string_view what) const {
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

// For "UPDATE t SET a=$2 WHERE id=$1" SQLite gives $2 index 1 and $1 index 2, so slots_ becomes
// {0, 2, 1}. A parameter without a readable number keeps SQLite's index, and 0 marks a number the
// statement lacks.
SqliteStatement::SqliteStatement(SqliteConnection& db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK)
        db.fail("prepare");
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt_, i);
        int number = i;
        if (name && name[0] == '$') {
            const std::string_view digits(name + 1);
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        }
        if (number >= static_cast<int>(slots_.size())) slots_.resize(static_cast<std::size_t>(number) + 1, 0);
        slots_[static_cast<std::size_t>(number)] = i;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

int SqliteStatement::slot(int index) const {
    if (index <= 0 || index >= static_cast<int>(slots_.size()) ||
        slots_[static_cast<std::size_t>(index)] == 0)
        throw DatabaseError("bind: no parameter $" + std::to_string(index));
    return slots_[static_cast<std::size_t>(index)];
}

Statement& SqliteStatement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, slot(index), value) != SQLITE_OK) db_.fail("bind");
    return *this;
}

Statement& SqliteStatement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end right after the
    // call.
    if (sqlite3_bind_text(stmt_, slot(index), value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        db_.fail("bind");
    return *this;
}

Statement& SqliteStatement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, slot(index)) != SQLITE_OK) db_.fail("bind");
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.fail("step");
}

void SqliteStatement::reset() {
    // The result is ignored because it only repeats an error that step() has already thrown.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t SqliteStatement::execute() {
    // Unlike RETURNING, which SQLite runs through a temporary table of its own, the count of changed
    // rows costs nothing.
    while (step()) {
    }
    // Must be read before another statement changes rows on this connection, as the count belongs
    // to the connection and not to the statement.
    const std::int64_t changed = sqlite3_changes64(db_.handle());
    reset();
    return changed;
}

// Columns count from 0, while bound parameters count from 1. A NULL reads as 0.
std::int64_t SqliteStatement::columnInt(int index) const {
    return sqlite3_column_int64(stmt_, index);
}

std::string SqliteStatement::columnText(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (!text) return {};
    // The length is asked for after the text, since fetching the text may convert the value; using
    // it keeps embedded zero bytes.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

// Tells a NULL from a real 0 or empty string, which the two readers above cannot.
bool SqliteStatement::columnIsNull(int index) const {
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

}  // namespace server
