/*
 * Turns the server's player, token, replay, ad, withdrawal, ledger, setting and event operations
 * into SQL that runs on SQLite and PostgreSQL alike, branching on the dialect where the engines
 * differ. Apart from migrate(), the operations neither begin nor commit, so the caller's
 * transaction decides what lasts. A player state travels from the row through loadPlayer() to the
 * caller and back through savePlayer(), which parks it in saved_ under its new version. After the
 * commit publishSaved() moves the parked states into the shared cache, while a Savepoint that is
 * undone drops the ones parked since it began. The row's version ties this together: a parked or
 * cached state is used only if it carries the version the row has now.
 */
#include "server/storage/Storage.h"

#include <algorithm>
#include <stdexcept>

namespace server {

namespace {

// Each entry takes the schema from the version before it to its own position + 1, written once for each
// engine: the same tables, columns and keys (SQLite's INTEGER is 64 bits, PostgreSQL's BIGINT), except
// the replay memory, which each engine keys the way its storage writes best.
struct Migration {
    // Both texts of an entry must leave an equivalent schema, since one version number stands for
    // both engines. An engine with nothing to change still needs a harmless statement, as the last
    // entry's SELECT 1 shows.
    const char* sqlite;
    const char* postgresql;
};

// Append only: a database past a step never runs it again, so an edited entry would reach only
// databases that have not got that far. The last SQLite step rebuilds the second from the date
// text: for "Mon, 02 Mar 2026 02:00:00 GMT" instr finds "Mar" at 7, (7 + 2) / 3 gives month 03,
// and strftime turns 2026-03-02 02:00:00 into 1772416800. The % 3 = 1 test drops a missing month
// (0) and a match straddling two names ("anF" is at 2); dates strftime cannot read become NULL and
// are dropped too.
const Migration kMigrations[] = {
    {R"(CREATE TABLE players (
         mid INTEGER PRIMARY KEY AUTOINCREMENT,
         wx_code TEXT NOT NULL UNIQUE,
         invite_code TEXT NOT NULL UNIQUE,
         inviter_mid INTEGER NOT NULL DEFAULT 0,
         created_ms INTEGER NOT NULL,
         state TEXT NOT NULL);
       CREATE INDEX players_inviter ON players(inviter_mid);
       CREATE TABLE tokens (
         hash TEXT PRIMARY KEY,
         mid INTEGER NOT NULL REFERENCES players(mid),
         expires_ms INTEGER NOT NULL);
       CREATE TABLE traces (
         trace TEXT NOT NULL,
         date TEXT NOT NULL,
         seen_ms INTEGER NOT NULL,
         PRIMARY KEY (trace, date));
       CREATE INDEX traces_seen ON traces(seen_ms);
       CREATE TABLE video_transactions (
         trans_id TEXT PRIMARY KEY,
         mid INTEGER NOT NULL,
         time_ms INTEGER NOT NULL);
       CREATE TABLE withdrawals (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         mid INTEGER NOT NULL REFERENCES players(mid),
         type INTEGER NOT NULL,
         amount INTEGER NOT NULL,
         time_ms INTEGER NOT NULL,
         type_name TEXT NOT NULL);
       CREATE INDEX withdrawals_mid ON withdrawals(mid);
       CREATE TABLE ledger (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         mid INTEGER NOT NULL,
         currency TEXT NOT NULL,
         amount INTEGER NOT NULL,
         reason TEXT NOT NULL,
         time_ms INTEGER NOT NULL);
       CREATE INDEX ledger_mid ON ledger(mid, currency);
       CREATE TABLE events (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         received_ms INTEGER NOT NULL,
         mid INTEGER NOT NULL,
         body TEXT NOT NULL);)",
     R"(CREATE TABLE players (
         mid BIGSERIAL PRIMARY KEY,
         wx_code TEXT NOT NULL UNIQUE,
         invite_code TEXT NOT NULL UNIQUE,
         inviter_mid BIGINT NOT NULL DEFAULT 0,
         created_ms BIGINT NOT NULL,
         state TEXT NOT NULL);
       CREATE INDEX players_inviter ON players(inviter_mid);
       CREATE TABLE tokens (
         hash TEXT PRIMARY KEY,
         mid BIGINT NOT NULL REFERENCES players(mid),
         expires_ms BIGINT NOT NULL);
       CREATE TABLE traces (
         trace TEXT NOT NULL,
         date TEXT NOT NULL,
         seen_ms BIGINT NOT NULL,
         PRIMARY KEY (trace, date));
       CREATE INDEX traces_seen ON traces(seen_ms);
       CREATE TABLE video_transactions (
         trans_id TEXT PRIMARY KEY,
         mid BIGINT NOT NULL,
         time_ms BIGINT NOT NULL);
       CREATE TABLE withdrawals (
         id BIGSERIAL PRIMARY KEY,
         mid BIGINT NOT NULL REFERENCES players(mid),
         type BIGINT NOT NULL,
         amount BIGINT NOT NULL,
         time_ms BIGINT NOT NULL,
         type_name TEXT NOT NULL);
       CREATE INDEX withdrawals_mid ON withdrawals(mid);
       CREATE TABLE ledger (
         id BIGSERIAL PRIMARY KEY,
         mid BIGINT NOT NULL,
         currency TEXT NOT NULL,
         amount BIGINT NOT NULL,
         reason TEXT NOT NULL,
         time_ms BIGINT NOT NULL);
       CREATE INDEX ledger_mid ON ledger(mid, currency);
       CREATE TABLE events (
         id BIGSERIAL PRIMARY KEY,
         received_ms BIGINT NOT NULL,
         mid BIGINT NOT NULL,
         body TEXT NOT NULL);)"},
    // Replays are remembered per signer (two players may pick the same trace id in the same second), and
    // every saved player state gets a version the caches of all processes check against.
    {R"(DROP TABLE traces;
       CREATE TABLE traces (
         signer TEXT NOT NULL,
         trace TEXT NOT NULL,
         date TEXT NOT NULL,
         seen_ms INTEGER NOT NULL,
         PRIMARY KEY (signer, trace, date));
       CREATE INDEX traces_seen ON traces(seen_ms);
       ALTER TABLE players ADD COLUMN version INTEGER NOT NULL DEFAULT 0;)",
     R"(DROP TABLE traces;
       CREATE TABLE traces (
         signer TEXT NOT NULL,
         trace TEXT NOT NULL,
         date TEXT NOT NULL,
         seen_ms BIGINT NOT NULL,
         PRIMARY KEY (signer, trace, date));
       CREATE INDEX traces_seen ON traces(seen_ms);
       ALTER TABLE players ADD COLUMN version BIGINT NOT NULL DEFAULT 0;)"},
    // What every process must answer alike and no single data folder owns: the announced installer.
    {R"(CREATE TABLE shared_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);)",
     R"(CREATE TABLE shared_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);)"},
    // Plays the ad network verified, reported server to server; a reward uses one up.
    {R"(CREATE TABLE ad_verifications (
         trans_id TEXT PRIMARY KEY,
         mid INTEGER NOT NULL,
         event INTEGER NOT NULL,
         verified_ms INTEGER NOT NULL,
         used_day INTEGER,
         used_ms INTEGER);
       CREATE INDEX ad_verifications_used ON ad_verifications(mid, event, used_day);)",
     R"(CREATE TABLE ad_verifications (
         trans_id TEXT PRIMARY KEY,
         mid BIGINT NOT NULL,
         event BIGINT NOT NULL,
         verified_ms BIGINT NOT NULL,
         used_day BIGINT,
         used_ms BIGINT);
       CREATE INDEX ad_verifications_used ON ad_verifications(mid, event, used_day);)"},
    // SQLite keeps the replay memory in one B-tree led by the signed date's second: the rows stored
    // together are those remembered together, each request adds one row to one tree instead of three,
    // and forgetting the old ones cuts off the front of the tree, with no index of its own. The date's
    // second is what the date text names (fixed width, "Mon, 02 Mar 2026 02:00:00 GMT"); a row whose text
    // names none could never be matched by a request that passes the signature check. PostgreSQL keeps
    // its table.
    {R"(CREATE TABLE traces_by_date (
         date_s INTEGER NOT NULL,
         signer TEXT NOT NULL,
         trace TEXT NOT NULL,
         date TEXT NOT NULL,
         seen_ms INTEGER NOT NULL,
         PRIMARY KEY (date_s, signer, trace, date)) WITHOUT ROWID;
       INSERT OR IGNORE INTO traces_by_date(date_s, signer, trace, date, seen_ms)
         SELECT date_s, signer, trace, date, seen_ms FROM (
           SELECT CAST(strftime('%s', substr(date, 13, 4) || '-' ||
                         printf('%02d', (instr('JanFebMarAprMayJunJulAugSepOctNovDec', substr(date, 9, 3)) + 2) / 3)
                         || '-' || substr(date, 6, 2) || ' ' || substr(date, 18, 8)) AS INTEGER) AS date_s,
                  signer, trace, date, seen_ms
           FROM traces
           WHERE length(date) = 29 AND substr(date, 26) = ' GMT'
             AND instr('JanFebMarAprMayJunJulAugSepOctNovDec', substr(date, 9, 3)) % 3 = 1)
         WHERE date_s IS NOT NULL;
       DROP TABLE traces;
       ALTER TABLE traces_by_date RENAME TO traces;)",
     "SELECT 1"},
};

}  // namespace

// Both references are kept, not owned. The connection must outlive this object, because
// statements_ holds statements prepared on it.
Storage::Storage(Connection& db, PlayerCache& cache) : db_(db), cache_(cache) {}

// Pass string literals only: the map compares addresses, so a text built at run time could land on
// a freed address and fetch the statement of another query. If prepare() throws, the slot stays
// null and the next call tries again.
StatementLease Storage::prepared(const char* sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = db_.prepare(sql);
    return StatementLease(*slot);
}

// Runs all pending steps in one transaction, so a failing step leaves the database at the version
// it had before, not halfway between two.
void Storage::migrate() {
    // The number of entries is the version this server expects. With the five above the target is
    // 5, and a database at version 3 runs kMigrations[3] and then kMigrations[4].
    const auto target = static_cast<std::int64_t>(std::size(kMigrations));
    // Outside the try block: if the transaction cannot begin, there is nothing to roll back.
    db_.begin();
    try {
        // Must come before the version is read, so that the steps are chosen from what the
        // database holds once the lock is taken, including what another process migrated
        // meanwhile.
        db_.lockSchema();
        const auto current = db_.schemaVersion();
        // Older code could misread tables it does not know, so it refuses to go on. A database
        // exactly at the target skips the loop and just commits.
        if (current > target)
            throw DatabaseError("database schema " + std::to_string(current) + " is newer than this server");
        for (auto v = current; v < target; ++v) {
            const auto& step = kMigrations[v];
            db_.exec(db_.dialect() == Dialect::sqlite ? step.sqlite : step.postgresql);
            // Written in the same transaction as the step itself, so the number and the tables
            // cannot disagree after a failure.
            db_.setSchemaVersion(v + 1);
        }
        db_.exec("COMMIT");
    } catch (...) {
        // A failing ROLLBACK must not replace the error that led here, hence the inner try.
        try {
            db_.exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // The connection is gone; the original failure says why.
        }
        // The inner handler has finished by now, so this rethrows the original failure and not the
        // one from ROLLBACK.
        throw;
    }
}

// The new row starts with an empty JSON state and takes the column defaults: inviter_mid 0 and
// version 0. A wxCode or inviteCode already in use violates its UNIQUE constraint, so the insert
// fails instead of returning the existing player.
std::int64_t Storage::createPlayer(const std::string& wxCode, const std::string& inviteCode,
                                   std::int64_t nowMs) {
    auto insert = prepared(
        "INSERT INTO players(wx_code, invite_code, created_ms, state) VALUES($1, $2, $3, '{}') RETURNING "
        "mid");
    insert->bind(1, wxCode).bind(2, inviteCode).bind(3, nowMs);
    if (!insert->step()) throw DatabaseError("player insert returned no id");
    return insert->columnInt(0);
}

// The UNIQUE constraint on wx_code means at most one row can match, so one step is enough.
std::optional<std::int64_t> Storage::findPlayerByCode(const std::string& wxCode) {
    auto query = prepared("SELECT mid FROM players WHERE wx_code = $1");
    query->bind(1, wxCode);
    if (!query->step()) return std::nullopt;
    return query->columnInt(0);
}

std::optional<std::int64_t> Storage::findPlayerByInviteCode(const std::string& inviteCode) {
    auto query = prepared("SELECT mid FROM players WHERE invite_code = $1");
    query->bind(1, inviteCode);
    if (!query->step()) return std::nullopt;
    return query->columnInt(0);
}

// Reads the cheap version first and fetches and parses the state text only when neither saved_ nor
// the cache holds that version.
PlayerState Storage::loadPlayer(std::int64_t mid) {
    std::int64_t version = 0;
    {
        // FOR UPDATE makes a second PostgreSQL transaction wait here until the first one ends, so
        // the version it then reads is the latest. SQLite has no such clause. The lease ends with
        // the block, before the state query is prepared.
        auto lock = prepared(db_.dialect() == Dialect::postgresql
                                 ? "SELECT version FROM players WHERE mid = $1 FOR UPDATE"
                                 : "SELECT version FROM players WHERE mid = $1");
        lock->bind(1, mid);
        if (!lock->step()) throw std::invalid_argument("no player " + std::to_string(mid));
        version = lock->columnInt(0);
    }
    // Saved earlier in this transaction, or committed and cached at this version.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        if (it->mid == mid) {
            // Searching from the back finds the newest save first. If this transaction saved the
            // player as versions 8 and 9, the row reads 9 and the last entry matches. Should the
            // newest entry not match, the older ones cannot either, so the search stops.
            if (it->version == version) return it->state;
            break;
        }
    if (auto cached = cache_.find(mid, version)) return std::move(*cached);

    auto query = prepared("SELECT state FROM players WHERE mid = $1");
    query->bind(1, mid);
    if (!query->step()) throw std::invalid_argument("no player " + std::to_string(mid));
    PlayerState state = readState(query->columnText(0));
    // The row's key wins over whatever the stored text yields, so a later savePlayer() updates the
    // row this state came from.
    state.mid = mid;
    // Read under this transaction's view; only a committed version may be shared, and this one is
    // unless this transaction saved it (then it is in saved_ and was returned above).
    cache_.put(mid, version, state);
    return state;
}

// Raises the row's version by one and parks a copy of the state under the new number. The shared
// cache stays untouched, since the transaction may still be rolled back. A player without a row
// changes nothing and raises no error.
void Storage::savePlayer(const PlayerState& state) {
    // PostgreSQL hands the new version back with the update; SQLite would run RETURNING through a
    // temporary table of its own, so there the row, still at hand, is read back instead.
    const bool returning = db_.dialect() == Dialect::postgresql;
    {
        auto update = prepared(
            returning
                ? "UPDATE players SET state = $1, inviter_mid = $2, version = version + 1 WHERE mid = $3 "
                  "RETURNING version"
                : "UPDATE players SET state = $1, inviter_mid = $2, version = version + 1 WHERE mid = $3");
        // The inviter is copied out of the state into its own indexed column, where invitees()
        // searches. Anything below 1 becomes 0, the column's value for no inviter: -1 is stored as
        // 0, 42 as 42.
        update->bind(1, writeState(state))
            .bind(2, state.inviteMid > 0 ? state.inviteMid : 0)
            .bind(3, state.mid);
        if (returning) {
            if (update->step()) saved_.push_back({state.mid, update->columnInt(0), state});
            return;
        }
        // No row was updated, so there is no new version to read and nothing to park.
        if (update->execute() == 0) return;
    }
    // Runs in the same transaction as the update and therefore sees the raised version.
    auto query = prepared("SELECT version FROM players WHERE mid = $1");
    query->bind(1, state.mid);
    if (query->step()) saved_.push_back({state.mid, query->columnInt(0), state});
}

// Takes the count cacheMark() returned: with mark 2 and five entries, the last three go. Skipping
// this after a rollback would poison the cache, because version numbers are reused: a row at 7
// saved as 8 and rolled back is at 7 again, and the next save, with other content, is 8 too.
void Storage::discardSince(std::size_t mark) {
    if (mark < saved_.size()) saved_.resize(mark);
}

// Call only after COMMIT succeeded; for a transaction rolled back as a whole, discardSince(0) is
// the counterpart. Entries go out in the order they were saved, so a player saved twice ends with
// the newer version put last.
void Storage::publishSaved() {
    for (auto& entry : saved_) cache_.put(entry.mid, entry.version, std::move(entry.state));
    saved_.clear();
}

// Reads the whole id column into memory, in ascending order.
std::vector<std::int64_t> Storage::playerIds() {
    auto query = prepared("SELECT mid FROM players ORDER BY mid");
    std::vector<std::int64_t> ids;
    while (query->step()) ids.push_back(query->columnInt(0));
    return ids;
}

// Finds only what savePlayer() has written to inviter_mid, as createPlayer() leaves it at 0.
// Asking for 0 would therefore return the players without an inviter.
std::vector<std::int64_t> Storage::invitees(std::int64_t inviterMid) {
    auto query = prepared("SELECT mid FROM players WHERE inviter_mid = $1 ORDER BY mid");
    query->bind(1, inviterMid);
    std::vector<std::int64_t> ids;
    while (query->step()) ids.push_back(query->columnInt(0));
    return ids;
}

// Storing a hash again moves it to the new player and expiry instead of failing on the primary
// key.
void Storage::storeToken(const std::string& tokenHash, std::int64_t mid, std::int64_t expiresMs) {
    auto insert = prepared(
        "INSERT INTO tokens(hash, mid, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT(hash) DO UPDATE SET mid = excluded.mid, expires_ms = excluded.expires_ms");
    insert->bind(1, tokenHash).bind(2, mid).bind(3, expiresMs).run();
}

// The expiry moment itself no longer counts: a token expiring at 1000 is found at 999 but not at
// 1000. An expired token and an unknown one both give nullopt.
std::optional<std::int64_t> Storage::lookupToken(const std::string& tokenHash, std::int64_t nowMs) {
    auto query = prepared("SELECT mid FROM tokens WHERE hash = $1 AND expires_ms > $2");
    query->bind(1, tokenHash).bind(2, nowMs);
    if (!query->step()) return std::nullopt;
    return query->columnInt(0);
}

// The exact complement of the test in lookupToken(), so pruning at a given time removes no token
// that would still be accepted then.
void Storage::pruneTokens(std::int64_t nowMs) {
    auto erase = prepared("DELETE FROM tokens WHERE expires_ms <= $1");
    erase->bind(1, nowMs).run();
}

// The primary key does the check: a repeated row hits the conflict, nothing is inserted, and the
// affected count of 0 becomes false. Check and insert are one statement, so two equal requests
// cannot both pass.
bool Storage::recordTrace(const std::string& signer, const std::string& trace, const std::string& date,
                          std::int64_t dateSeconds, std::int64_t nowMs) {
    if (db_.dialect() == Dialect::postgresql) {
        auto insert = prepared(
            "INSERT INTO traces(signer, trace, date, seen_ms) VALUES($1, $2, $3, $4) ON CONFLICT DO NOTHING");
        return insert->bind(1, signer).bind(2, trace).bind(3, date).bind(4, nowMs).execute() > 0;
    }
    // Here dateSeconds leads the key, so it must be derived from `date` the same way each time;
    // the same trace with a different second would count as new. The PostgreSQL branch does not
    // use it.
    auto insert = prepared(
        "INSERT INTO traces(date_s, signer, trace, date, seen_ms) VALUES($1, $2, $3, $4, $5) "
        "ON CONFLICT DO NOTHING");
    return insert->bind(1, dateSeconds)
               .bind(2, signer)
               .bind(3, trace)
               .bind(4, date)
               .bind(5, nowMs)
               .execute() > 0;
}

void Storage::pruneTraces(std::int64_t olderThanMs) {
    if (db_.dialect() == Dialect::postgresql) {
        // This table has no date_s column, so rows are dropped by when they arrived, not by the
        // date they were signed with.
        auto erase = prepared("DELETE FROM traces WHERE seen_ms < $1");
        erase->bind(1, olderThanMs).run();
        return;
    }
    // By the signed date: a request dated before the cut-off is refused as stale before its trace id
    // is looked at, so its row can no longer refuse anything.
    auto erase = prepared("DELETE FROM traces WHERE date_s < $1");
    // Division drops the milliseconds, which errs towards keeping: a cut-off of 1700000000500
    // becomes 1700000000, and rows dated in that very second stay.
    erase->bind(1, olderThanMs / 1000).run();
}

// RETURNING yields a row only when the insert happened, so step() tells a first report from a
// repeat. On a repeat the first report's mid and event stay as they are.
bool Storage::recordAdVerification(const std::string& transId, std::int64_t mid, int event,
                                   std::int64_t nowMs) {
    auto insert = prepared(
        "INSERT INTO ad_verifications(trans_id, mid, event, verified_ms) VALUES($1, $2, $3, $4) "
        "ON CONFLICT DO NOTHING RETURNING 1");
    insert->bind(1, transId).bind(2, mid).bind(3, event).bind(4, nowMs);
    return insert->step();
}

std::optional<AdVerificationRow> Storage::findAdVerification(const std::string& transId) {
    auto query = prepared("SELECT mid, event, used_ms FROM ad_verifications WHERE trans_id = $1");
    query->bind(1, transId);
    if (!query->step()) return std::nullopt;
    AdVerificationRow row;
    row.transId = transId;
    row.mid = query->columnInt(0);
    row.event = static_cast<int>(query->columnInt(1));
    // used_ms stays NULL until useAdVerification() sets it, so the column serves as the flag as
    // well.
    row.used = !query->columnIsNull(2);
    return row;
}

// An unknown transId also gives false; findAdVerification() tells that case from one already used.
// The day is stored as given and is what adVerificationsUsed() counts by.
bool Storage::useAdVerification(const std::string& transId, std::int64_t day, std::int64_t nowMs) {
    // Conditional on "not used yet", so two requests racing on one transaction cannot both pay.
    auto update = prepared(
        "UPDATE ad_verifications SET used_day = $1, used_ms = $2 WHERE trans_id = $3 AND used_ms IS NULL "
        "RETURNING 1");
    update->bind(1, day).bind(2, nowMs).bind(3, transId);
    return update->step();
}

// Unused verifications have a NULL used_day, which equals no number, so they are left out without
// a test of their own.
int Storage::adVerificationsUsed(std::int64_t mid, int event, std::int64_t day) {
    auto query =
        prepared("SELECT COUNT(*) FROM ad_verifications WHERE mid = $1 AND event = $2 AND used_day = $3");
    query->bind(1, mid).bind(2, event).bind(3, day);
    return query->step() ? static_cast<int>(query->columnInt(0)) : 0;
}

// The row's nick and image are not stored; recentWithdrawals() takes them from the player's state
// when it reads.
void Storage::addWithdrawal(const WithdrawalRow& row) {
    auto insert =
        prepared("INSERT INTO withdrawals(mid, type, amount, time_ms, type_name) VALUES($1, $2, $3, $4, $5)");
    insert->bind(1, row.mid)
        .bind(2, row.type)
        .bind(3, row.amount)
        .bind(4, row.timeMs)
        .bind(5, row.typeName)
        .run();
}

// Newest first by id, with nick and image left empty. The type filter runs here because a list of
// varying length does not fit one fixed SQL text. An empty `types` matches nothing and gives an
// empty result.
std::vector<WithdrawalRow> Storage::withdrawals(std::int64_t mid, const std::vector<int>& types) {
    auto query =
        prepared("SELECT type, amount, time_ms, type_name FROM withdrawals WHERE mid = $1 ORDER BY id DESC");
    query->bind(1, mid);
    std::vector<WithdrawalRow> rows;
    while (query->step()) {
        WithdrawalRow row;
        row.mid = mid;
        row.type = static_cast<int>(query->columnInt(0));
        if (std::find(types.begin(), types.end(), row.type) == types.end()) continue;
        row.amount = query->columnInt(1);
        row.timeMs = query->columnInt(2);
        row.typeName = query->columnText(3);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Names and images come from the players' states as they are now, not as they were at the time of
// the withdrawal. A withdrawal exactly at afterMs is left out, so the time of the last one seen
// can be passed in.
std::vector<WithdrawalRow> Storage::recentWithdrawals(std::int64_t afterMs, int limit) {
    auto query = prepared(
        "SELECT w.mid, w.type, w.amount, w.time_ms, w.type_name, p.state FROM withdrawals w "
        "JOIN players p ON p.mid = w.mid WHERE w.time_ms > $1 ORDER BY w.id DESC LIMIT $2");
    query->bind(1, afterMs).bind(2, limit);
    std::vector<WithdrawalRow> rows;
    while (query->step()) {
        WithdrawalRow row;
        row.mid = query->columnInt(0);
        row.type = static_cast<int>(query->columnInt(1));
        row.amount = query->columnInt(2);
        row.timeMs = query->columnInt(3);
        row.typeName = query->columnText(4);
        // Only the name lookup is guarded. The fields read above are kept, and the row is added
        // below in either case.
        try {
            const PlayerState state = readState(query->columnText(5));
            row.nick = state.nick;
            row.image = state.image;
        } catch (const std::invalid_argument&) {
            // A damaged player row still lets its withdrawal be announced, without a name.
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Entries are only added here, and a balance is the sum of its rows: amounts of 500 and -200 make
// 300.
void Storage::addLedger(std::int64_t mid, const std::string& currency, Cents amount,
                        const std::string& reason, std::int64_t nowMs) {
    auto insert =
        prepared("INSERT INTO ledger(mid, currency, amount, reason, time_ms) VALUES($1, $2, $3, $4, $5)");
    insert->bind(1, mid).bind(2, currency).bind(3, amount).bind(4, reason).bind(5, nowMs).run();
}

// SUM over no rows is NULL, which COALESCE turns into 0 for a player without entries. An aggregate
// without GROUP BY gives exactly one row, so the result of step() needs no check.
Cents Storage::ledgerSum(std::int64_t mid, const std::string& currency) {
    auto query = prepared("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE mid = $1 AND currency = $2");
    query->bind(1, mid).bind(2, currency);
    query->step();
    return query->columnInt(0);
}

Cents Storage::ledgerSum(std::int64_t mid, const std::string& currency, const std::string& reason) {
    auto query = prepared(
        "SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE mid = $1 AND currency = $2 AND reason = $3");
    query->bind(1, mid).bind(2, currency).bind(3, reason);
    query->step();
    return query->columnInt(0);
}

// A missing name gives nullopt, which keeps it apart from a setting stored with an empty value.
std::optional<std::string> Storage::sharedSetting(const std::string& name) {
    auto query = prepared("SELECT value FROM shared_settings WHERE name = $1");
    query->bind(1, name);
    if (!query->step()) return std::nullopt;
    return query->columnText(0);
}

// Creates or overwrites in one statement, so the last writer wins and callers need not check
// whether the name exists.
void Storage::putSharedSetting(const std::string& name, const std::string& value) {
    auto upsert = prepared(
        "INSERT INTO shared_settings(name, value) VALUES($1, $2) "
        "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
    upsert->bind(1, name).bind(2, value).run();
}

void Storage::addEvent(std::int64_t mid, std::int64_t receivedMs, const std::string& body) {
    auto insert = prepared("INSERT INTO events(received_ms, mid, body) VALUES($1, $2, $3)");
    insert->bind(1, receivedMs).bind(2, mid).bind(3, body).run();
}

std::vector<EventRow> Storage::events() {
    auto query = prepared("SELECT id, received_ms, mid, body FROM events ORDER BY id");
    std::vector<EventRow> rows;
    // The braces fill EventRow by position, so the SELECT's columns and the struct's fields must
    // keep the same order.
    while (query->step())
        rows.push_back({query->columnInt(0), query->columnInt(1), query->columnInt(2), query->columnText(3)});
    return rows;
}

// The name goes into the SQL text unbound, so it must be a plain identifier chosen by the code.
// The mark is taken first, so that states saved from here on can be told from earlier ones. If
// SAVEPOINT fails, the object was never constructed and its destructor does not run.
Savepoint::Savepoint(Storage& storage, const char* name)
    : storage_(storage), name_(name), mark_(storage.cacheMark()) {
    storage_.connection().exec("SAVEPOINT " + name_);
}

// Leaving the scope without release(), by an early return or an exception, undoes the part. A
// DatabaseError must not leave a destructor, as that would end the process.
Savepoint::~Savepoint() {
    if (!open_) return;
    try {
        undo();
    } catch (const DatabaseError&) {
        // The transaction is lost as a whole; its owner rolls it back.
    }
}

// Keeps the changes within the surrounding transaction; they last only if that commits, and the
// parked states wait for publishSaved(). The flag is cleared first, so the destructor does not
// attempt an undo even if RELEASE throws.
void Savepoint::release() {
    open_ = false;
    storage_.connection().exec("RELEASE " + name_);
}

// Drops the parked states before any SQL, so they are gone even if the rollback throws. ROLLBACK
// TO undoes the changes but leaves the savepoint open, so RELEASE must follow to remove it.
// Clearing open_ first keeps the destructor from undoing a second time.
void Savepoint::undo() {
    open_ = false;
    storage_.discardSince(mark_);
    storage_.connection().exec("ROLLBACK TO " + name_);
    storage_.connection().exec("RELEASE " + name_);
}

}  // namespace server
