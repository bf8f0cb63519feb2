/*
 * Keeps typed values in one SQLite table, a row per key, with the storage class of the value
 * standing for its kind. open builds an Impl, whose start connects, replaces a damaged file once
 * and otherwise falls back to memory. Setters go through put and getters through get; both, like
 * the removals, use run, which reopens the store and retries once when SQLite reports damage. The
 * prepared statements belong to the current connection, so close and connect replace them
 * together.
 */
#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <variant>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* memoryPath = ":memory:";

// The value column has no declared type, so SQLite keeps each value's storage class as written: the class
// is the value's kind, and a write with another kind simply replaces it.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xFF = 11, which is SQLITE_CORRUPT.
bool isDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Damaged means the file may be moved aside and replaced; Unusable, such as a missing permission,
// leaves the file alone and leads to the memory fallback.
enum class Connect { Ok, Damaged, Unusable };

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

}  // namespace

struct KeyValueStore::Impl {
    // Stays as given even after the fallback, so path() names the file asked for while memory
    // tells what is in use.
    std::string requestedPath;
    bool memory = false;
    sqlite3* db = nullptr;
    // The statements are null without a connection, which run takes as the sign that nothing can
    // be executed.
    sqlite3_stmt* selectValue = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    sqlite3_stmt* deleteKey = nullptr;
    sqlite3_stmt* deleteAll = nullptr;

    ~Impl() { close(); }

    // Can be called at any stage and more than once, since finalizing a null statement does
    // nothing. Statements go before the connection they belong to.
    void close() {
        for (sqlite3_stmt** statement : {&selectValue, &upsertValue, &deleteKey, &deleteAll}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db != nullptr) sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string lastError() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

    Connect fail(const char* what) {
        // Read before close discards the handle. A failed sqlite3_open_v2 still leaves a handle to
        // ask, except when memory ran out.
        const int code = db != nullptr ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        logf(LogLevel::Error, "key-value store {}: {} ({}) at {}", what, lastError(), code, requestedPath);
        close();
        return isDamage(code) ? Connect::Damaged : Connect::Unusable;
    }

    Connect connect(const std::string& file) {
        memory = file == memoryPath;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            return fail("cannot open");
        // WAL with FULL sync makes every commit durable on its own at the cost of one fsync per write.
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot set the journal");
        if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot set the sync mode");
        if (!passesQuickCheck()) {
            logf(LogLevel::Error, "key-value store failed its integrity check at {}", requestedPath);
            close();
            return Connect::Damaged;
        }
        if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot create its table");
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&selectValue, "SELECT value FROM entries WHERE key = ?1"},
            {&upsertValue,
             "INSERT INTO entries (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
             "excluded.value"},
            {&deleteKey, "DELETE FROM entries WHERE key = ?1"},
            {&deleteAll, "DELETE FROM entries"},
        };
        // CREATE TABLE IF NOT EXISTS accepts a table with other columns, so a mismatch first shows
        // when a statement naming key or value is compiled.
        for (const auto& [slot, sql] : statements) {
            if (sqlite3_prepare_v2(db, sql, -1, slot, nullptr) != SQLITE_OK) {
                // A table of the same name with other columns is not our store: treat it like damage.
                fail("does not recognise the file's table");
                return Connect::Damaged;
            }
        }
        return Connect::Ok;
    }

    // A sound database yields one row reading "ok"; otherwise the rows describe problems, so the
    // first row decides.
    bool passesQuickCheck() {
        sqlite3_stmt* check = nullptr;
        bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                  sqlite3_step(check) == SQLITE_ROW;
        if (ok) {
            const unsigned char* verdict = sqlite3_column_text(check, 0);
            ok = verdict != nullptr && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
        }
        sqlite3_finalize(check);
        return ok;
    }

    // Keeps the damaged file (and its journal companions) for inspection; nothing is ever deleted.
    bool moveAside() {
        namespace fs = std::filesystem;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        // For a file s.db at second 1000 the target is s.db.corrupt-1000, or s.db.corrupt-1000-1
        // if that exists, then -2 and so on.
        std::string target = requestedPath + ".corrupt-" + std::to_string(seconds);
        std::error_code error;
        for (int n = 1; fs::exists(target, error); ++n)
            target = requestedPath + ".corrupt-" + std::to_string(seconds) + "-" + std::to_string(n);
        fs::rename(requestedPath, target, error);
        if (error) {
            logf(LogLevel::Error, "cannot move the damaged key-value store {} aside: {}", requestedPath,
                 error.message());
            return false;
        }
        // SQLite finds these files by the database name plus the suffix. They follow the main file
        // so that its journal still matches it and the new store does not meet the old one.
        for (const char* companion : {"-wal", "-shm", "-journal"}) {
            std::error_code ignored;
            if (fs::exists(requestedPath + companion, ignored))
                fs::rename(requestedPath + companion, target + companion, ignored);
        }
        logf(LogLevel::Error, "damaged key-value store moved to {}; starting an empty store", target);
        return true;
    }

    void start() {
        if (requestedPath != memoryPath) {
            std::error_code error;
            const auto parent = std::filesystem::path(requestedPath).parent_path();
            if (!parent.empty()) std::filesystem::create_directories(parent, error);
            if (error)
                logf(LogLevel::Warn, "cannot create the folder of {}: {}", requestedPath, error.message());
        }
        Connect result = connect(requestedPath);
        // Only one replacement is tried, and connect has already closed the file before it is
        // renamed. If moving fails or the new file is no better, memory takes over.
        if (result == Connect::Damaged && !memory && moveAside()) result = connect(requestedPath);
        if (result != Connect::Ok) {
            logf(LogLevel::Error, "key-value store {} is unusable; values will not survive this run",
                 requestedPath);
            connect(memoryPath);
        }
    }

    // Runs one statement; damage found mid-run is handled like damage found at open, then retried once.
    template <typename Body>
    int run(sqlite3_stmt* Impl::*statement, Body&& body) {
        for (int attempt = 0;; ++attempt) {
            // Looked up again on each attempt because start replaces the statements; this is why
            // callers pass a member pointer.
            sqlite3_stmt* s = this->*statement;
            if (s == nullptr) return SQLITE_MISUSE;
            // body may run twice, so it binds its own parameters and must be repeatable.
            const int code = body(s);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (!isDamage(code) || attempt > 0 || memory) return code;
            logf(LogLevel::Error, "key-value store reported damage: {}", lastError());
            close();
            // start checks the file anew. If it passes, the retry uses the same file; if it was
            // moved aside, the retry meets an empty store and a read finds no key.
            start();
        }
    }

    // The length is passed, so the key needs no terminating null, and SQLITE_TRANSIENT makes
    // SQLite copy it.
    static void bindKey(sqlite3_stmt* s, std::string_view key) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }

    bool put(std::string_view key, const Value& value) {
        const int code = run(&Impl::upsertValue, [&](sqlite3_stmt* s) {
            bindKey(s, key);
            // At most one branch applies. An empty Value would leave ?2 as NULL, which the NOT
            // NULL column rejects.
            if (const auto* i = std::get_if<std::int64_t>(&value)) sqlite3_bind_int64(s, 2, *i);
            if (const auto* d = std::get_if<double>(&value)) sqlite3_bind_double(s, 2, *d);
            if (const auto* t = std::get_if<std::string>(&value))
                sqlite3_bind_text(s, 2, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            return sqlite3_step(s);
        });
        return finished(code, "write", key);
    }

    bool finished(int code, const char* what, std::string_view key) {
        // Deleting a key that is not there also ends in SQLITE_DONE, so removeKey returns true for
        // it.
        if (code == SQLITE_DONE) return true;
        logf(LogLevel::Error, "key-value store cannot {} \"{}\": {}", what, key, lastError());
        return false;
    }

    Value get(std::string_view key) {
        Value result;
        const int code = run(&Impl::selectValue, [&](sqlite3_stmt* s) {
            bindKey(s, key);
            const int step = sqlite3_step(s);
            // Without a row this is SQLITE_DONE and result stays empty. A row found also ends in
            // SQLITE_DONE below, so both count as success.
            if (step != SQLITE_ROW) return step;
            switch (sqlite3_column_type(s, 0)) {
                case SQLITE_INTEGER:
                    result = sqlite3_column_int64(s, 0);
                    break;
                case SQLITE_FLOAT:
                    result = sqlite3_column_double(s, 0);
                    break;
                case SQLITE_TEXT: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                    // Copied here because the text does not outlive the reset in run. The explicit
                    // byte count keeps embedded nulls.
                    result = std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
                    break;
                }
                default:
                    break;  // a blob was never written by us; read it as absent
            }
            return SQLITE_DONE;
        });
        if (code != SQLITE_DONE) finished(code, "read", key);
        return result;
    }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, as unique_ptr needs for deleting it.
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::open(std::string path) {
    auto impl = std::make_unique<Impl>();
    impl->requestedPath = std::move(path);
    impl->start();
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

bool KeyValueStore::setInt(std::string_view key, int value) {
    return impl_->put(key, std::int64_t{value});
}

bool KeyValueStore::setFloat(std::string_view key, float value) {
    // SQLite turns a bound NaN into NULL, which the column would reject anyway; refusing it here
    // gives a clearer message.
    if (std::isnan(value)) {
        logf(LogLevel::Error, "key-value store refuses NaN for \"{}\"", key);
        return false;
    }
    return impl_->put(key, static_cast<double>(value));
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    return impl_->put(key, std::string(value));
}

std::optional<int> KeyValueStore::getInt(std::string_view key) {
    const Value value = impl_->get(key);
    const auto* i = std::get_if<std::int64_t>(&value);
    if (i == nullptr) return std::nullopt;
    // setInt cannot write such a value, but the file may still hold one: 3000000000 gives nullopt
    // rather than a wrapped number.
    if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) {
        logf(LogLevel::Warn, "key-value store holds {} under \"{}\", beyond a 32-bit integer", *i, key);
        return std::nullopt;
    }
    return static_cast<int>(*i);
}

std::optional<float> KeyValueStore::getFloat(std::string_view key) {
    const Value value = impl_->get(key);
    // Kinds are not converted: after setInt with 2 this returns nullopt, not 2.0. Widening in
    // setFloat is exact, so narrowing restores the stored float.
    if (const auto* d = std::get_if<double>(&value)) return static_cast<float>(*d);
    return std::nullopt;
}

std::optional<std::string> KeyValueStore::getString(std::string_view key) {
    Value value = impl_->get(key);
    if (auto* t = std::get_if<std::string>(&value)) return std::move(*t);
    return std::nullopt;
}

bool KeyValueStore::hasKey(std::string_view key) {
    // Reads the value itself, so a failed read or a blob counts as no key.
    return !std::holds_alternative<std::monostate>(impl_->get(key));
}

bool KeyValueStore::removeKey(std::string_view key) {
    const int code = impl_->run(&Impl::deleteKey, [&](sqlite3_stmt* s) {
        Impl::bindKey(s, key);
        return sqlite3_step(s);
    });
    return impl_->finished(code, "remove", key);
}

bool KeyValueStore::removeAll() {
    const int code = impl_->run(&Impl::deleteAll, [](sqlite3_stmt* s) { return sqlite3_step(s); });
    return impl_->finished(code, "remove", "every key");
}

void KeyValueStore::flush() {
    if (impl_->db == nullptr || impl_->memory) return;
    // Commits remain readable from the log if this fails, so a warning is enough.
    if (sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) != SQLITE_OK)
        logf(LogLevel::Warn, "key-value store checkpoint failed: {}", impl_->lastError());
}

bool KeyValueStore::inMemory() const {
    return impl_->memory;
}
const std::string& KeyValueStore::path() const {
    return impl_->requestedPath;
}

}  // namespace engine
