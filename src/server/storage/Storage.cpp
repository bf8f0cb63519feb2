#include "server/storage/Storage.h"

#include <stdexcept>

namespace server {

namespace {

// Each entry takes the schema from the version before it to its own position + 1.
const char* const kMigrations[] = {
    R"(CREATE TABLE players (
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
    // Plays the ad network verified, reported server to server; a reward uses one up.
    R"(CREATE TABLE ad_verifications (
         trans_id TEXT PRIMARY KEY,
         mid INTEGER NOT NULL,
         event INTEGER NOT NULL,
         verified_ms INTEGER NOT NULL,
         used_day INTEGER,
         used_ms INTEGER);
       CREATE INDEX ad_verifications_used ON ad_verifications(mid, event, used_day);)",
};

}  // namespace

Storage::Storage(Database& db) : db_(db) {}

StatementLease Storage::prepared(const char* sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<Statement>(db_, sql);
    return StatementLease(*slot);
}

void Storage::migrate() {
    const auto current = [this] {
        auto version = prepared("PRAGMA user_version");
        version->step();
        return version->columnInt(0);
    }();
    const auto target = static_cast<std::int64_t>(std::size(kMigrations));
    if (current > target)
        throw DatabaseError("database schema " + std::to_string(current) + " is newer than this server");
    for (auto v = current; v < target; ++v) {
        Transaction transaction(db_);
        db_.exec(kMigrations[v]);
        db_.exec("PRAGMA user_version=" + std::to_string(v + 1));
        transaction.commit();
    }
}

std::int64_t Storage::createPlayer(const std::string& wxCode, const std::string& inviteCode,
                                   std::int64_t nowMs) {
    auto insert =
        prepared("INSERT INTO players(wx_code, invite_code, created_ms, state) VALUES(?, ?, ?, '{}')");
    insert->bind(1, wxCode).bind(2, inviteCode).bind(3, nowMs).run();
    return db_.lastInsertId();
}

std::optional<std::int64_t> Storage::findPlayerByCode(const std::string& wxCode) {
    auto query = prepared("SELECT mid FROM players WHERE wx_code = ?");
    query->bind(1, wxCode);
    if (!query->step()) return std::nullopt;
    return query->columnInt(0);
}

std::optional<std::int64_t> Storage::findPlayerByInviteCode(const std::string& inviteCode) {
    auto query = prepared("SELECT mid FROM players WHERE invite_code = ?");
    query->bind(1, inviteCode);
    if (!query->step()) return std::nullopt;
    return query->columnInt(0);
}

PlayerState Storage::loadPlayer(std::int64_t mid) {
    auto query = prepared("SELECT state FROM players WHERE mid = ?");
    query->bind(1, mid);
    if (!query->step()) throw std::invalid_argument("no player " + std::to_string(mid));
    PlayerState state = readState(query->columnText(0));
    state.mid = mid;
    return state;
}

void Storage::savePlayer(const PlayerState& state) {
    auto update = prepared("UPDATE players SET state = ?, inviter_mid = ? WHERE mid = ?");
    update->bind(1, writeState(state))
        .bind(2, state.inviteMid > 0 ? state.inviteMid : 0)
        .bind(3, state.mid)
        .run();
}

std::vector<std::int64_t> Storage::playerIds() {
    auto query = prepared("SELECT mid FROM players ORDER BY mid");
    std::vector<std::int64_t> ids;
    while (query->step()) ids.push_back(query->columnInt(0));
    return ids;
}

std::vector<std::int64_t> Storage::invitees(std::int64_t inviterMid) {
    auto query = prepared("SELECT mid FROM players WHERE inviter_mid = ? ORDER BY mid");
    query->bind(1, inviterMid);
    std::vector<std::int64_t> ids;
    while (query->step()) ids.push_back(query->columnInt(0));
    return ids;
}

void Storage::storeToken(const std::string& tokenHash, std::int64_t mid, std::int64_t expiresMs) {
    auto insert = prepared("INSERT OR REPLACE INTO tokens(hash, mid, expires_ms) VALUES(?, ?, ?)");
    insert->bind(1, tokenHash).bind(2, mid).bind(3, expiresMs).run();
}

std::optional<std::int64_t> Storage::lookupToken(const std::string& tokenHash, std::int64_t nowMs) {
    auto query = prepared("SELECT mid FROM tokens WHERE hash = ? AND expires_ms > ?");
    query->bind(1, tokenHash).bind(2, nowMs);
    if (!query->step()) return std::nullopt;
    return query->columnInt(0);
}

void Storage::pruneTokens(std::int64_t nowMs) {
    auto erase = prepared("DELETE FROM tokens WHERE expires_ms <= ?");
    erase->bind(1, nowMs).run();
}

bool Storage::recordTrace(const std::string& trace, const std::string& date, std::int64_t nowMs) {
    auto insert = prepared("INSERT OR IGNORE INTO traces(trace, date, seen_ms) VALUES(?, ?, ?)");
    insert->bind(1, trace).bind(2, date).bind(3, nowMs).run();
    return sqlite3_changes(db_.handle()) == 1;
}

void Storage::pruneTraces(std::int64_t olderThanMs) {
    auto erase = prepared("DELETE FROM traces WHERE seen_ms < ?");
    erase->bind(1, olderThanMs).run();
}

bool Storage::recordAdVerification(const std::string& transId, std::int64_t mid, int event,
                                   std::int64_t nowMs) {
    auto insert = prepared(
        "INSERT OR IGNORE INTO ad_verifications(trans_id, mid, event, verified_ms) VALUES(?, ?, ?, ?)");
    insert->bind(1, transId).bind(2, mid).bind(3, event).bind(4, nowMs).run();
    return sqlite3_changes(db_.handle()) == 1;
}

std::optional<AdVerificationRow> Storage::findAdVerification(const std::string& transId) {
    auto query = prepared("SELECT mid, event, used_ms IS NOT NULL FROM ad_verifications WHERE trans_id = ?");
    query->bind(1, transId);
    if (!query->step()) return std::nullopt;
    AdVerificationRow row;
    row.transId = transId;
    row.mid = query->columnInt(0);
    row.event = static_cast<int>(query->columnInt(1));
    row.used = query->columnInt(2) != 0;
    return row;
}

bool Storage::useAdVerification(const std::string& transId, std::int64_t day, std::int64_t nowMs) {
    auto update = prepared(
        "UPDATE ad_verifications SET used_day = ?, used_ms = ? WHERE trans_id = ? AND used_ms IS NULL");
    update->bind(1, day).bind(2, nowMs).bind(3, transId).run();
    return sqlite3_changes(db_.handle()) == 1;
}

int Storage::adVerificationsUsed(std::int64_t mid, int event, std::int64_t day) {
    auto query =
        prepared("SELECT COUNT(*) FROM ad_verifications WHERE mid = ? AND event = ? AND used_day = ?");
    query->bind(1, mid).bind(2, event).bind(3, day);
    query->step();
    return static_cast<int>(query->columnInt(0));
}

void Storage::addWithdrawal(const WithdrawalRow& row) {
    auto insert =
        prepared("INSERT INTO withdrawals(mid, type, amount, time_ms, type_name) VALUES(?, ?, ?, ?, ?)");
    insert->bind(1, row.mid)
        .bind(2, row.type)
        .bind(3, row.amount)
        .bind(4, row.timeMs)
        .bind(5, row.typeName)
        .run();
}

std::vector<WithdrawalRow> Storage::withdrawals(std::int64_t mid, const std::vector<int>& types) {
    auto query =
        prepared("SELECT type, amount, time_ms, type_name FROM withdrawals WHERE mid = ? ORDER BY id DESC");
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

std::vector<WithdrawalRow> Storage::recentWithdrawals(std::int64_t afterMs, int limit) {
    auto query = prepared(
        "SELECT w.mid, w.type, w.amount, w.time_ms, w.type_name, p.state FROM withdrawals w "
        "JOIN players p ON p.mid = w.mid WHERE w.time_ms > ? ORDER BY w.id DESC LIMIT ?");
    query->bind(1, afterMs).bind(2, limit);
    std::vector<WithdrawalRow> rows;
    while (query->step()) {
        WithdrawalRow row;
        row.mid = query->columnInt(0);
        row.type = static_cast<int>(query->columnInt(1));
        row.amount = query->columnInt(2);
        row.timeMs = query->columnInt(3);
        row.typeName = query->columnText(4);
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

void Storage::addLedger(std::int64_t mid, const std::string& currency, Cents amount,
                        const std::string& reason, std::int64_t nowMs) {
    auto insert =
        prepared("INSERT INTO ledger(mid, currency, amount, reason, time_ms) VALUES(?, ?, ?, ?, ?)");
    insert->bind(1, mid).bind(2, currency).bind(3, amount).bind(4, reason).bind(5, nowMs).run();
}

Cents Storage::ledgerSum(std::int64_t mid, const std::string& currency) {
    auto query = prepared("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE mid = ? AND currency = ?");
    query->bind(1, mid).bind(2, currency);
    query->step();
    return query->columnInt(0);
}

Cents Storage::ledgerSum(std::int64_t mid, const std::string& currency, const std::string& reason) {
    auto query =
        prepared("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE mid = ? AND currency = ? AND reason = ?");
    query->bind(1, mid).bind(2, currency).bind(3, reason);
    query->step();
    return query->columnInt(0);
}

void Storage::addEvent(std::int64_t mid, std::int64_t receivedMs, const std::string& body) {
    auto insert = prepared("INSERT INTO events(received_ms, mid, body) VALUES(?, ?, ?)");
    insert->bind(1, receivedMs).bind(2, mid).bind(3, body).run();
}

std::vector<EventRow> Storage::events() {
    auto query = prepared("SELECT id, received_ms, mid, body FROM events ORDER BY id");
    std::vector<EventRow> rows;
    while (query->step())
        rows.push_back({query->columnInt(0), query->columnInt(1), query->columnInt(2), query->columnText(3)});
    return rows;
}

}  // namespace server
