#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/PlayerState.h"
#include "server/storage/Database.h"

namespace server {

struct WithdrawalRow {
    std::int64_t mid = 0;
    int type = 0;
    Cents amount = 0;
    std::int64_t timeMs = 0;
    std::string typeName;
    std::string nick;
    std::string image;
};

struct AdVerificationRow {
    std::string transId;
    std::int64_t mid = 0;
    int event = 0;  // the video's reward kind
    bool used = false;
};

struct EventRow {
    std::int64_t id = 0;
    std::int64_t receivedMs = 0;
    std::int64_t mid = 0;
    std::string body;
};

// A cached statement in use; reset when the lease ends so that no read stays open on the connection.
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

// The server's tables behind typed operations. Callers hold the transaction; every statement here is
// prepared with bound values.
class Storage {
  public:
    explicit Storage(Database& db);

    // Creates the tables on a fresh database and brings an older one to the current schema.
    void migrate();
    Database& database() { return db_; }

    std::int64_t createPlayer(const std::string& wxCode, const std::string& inviteCode, std::int64_t nowMs);
    std::optional<std::int64_t> findPlayerByCode(const std::string& wxCode);
    std::optional<std::int64_t> findPlayerByInviteCode(const std::string& inviteCode);
    // Throws std::invalid_argument for a missing player or an unreadable stored state.
    PlayerState loadPlayer(std::int64_t mid);
    void savePlayer(const PlayerState& state);
    std::vector<std::int64_t> playerIds();
    std::vector<std::int64_t> invitees(std::int64_t inviterMid);

    void storeToken(const std::string& tokenHash, std::int64_t mid, std::int64_t expiresMs);
    std::optional<std::int64_t> lookupToken(const std::string& tokenHash, std::int64_t nowMs);
    void pruneTokens(std::int64_t nowMs);

    // False when the pair was seen before (a replay).
    bool recordTrace(const std::string& trace, const std::string& date, std::int64_t nowMs);
    void pruneTraces(std::int64_t olderThanMs);

    // A play the ad network verified; false when it reported this transaction before.
    bool recordAdVerification(const std::string& transId, std::int64_t mid, int event, std::int64_t nowMs);
    std::optional<AdVerificationRow> findAdVerification(const std::string& transId);
    // Marks the verification paid; false when it was paid already (by a concurrent duplicate).
    bool useAdVerification(const std::string& transId, std::int64_t day, std::int64_t nowMs);
    // Verifications of the player and reward kind paid on `day`.
    int adVerificationsUsed(std::int64_t mid, int event, std::int64_t day);

    void addWithdrawal(const WithdrawalRow& row);
    std::vector<WithdrawalRow> withdrawals(std::int64_t mid, const std::vector<int>& types);
    std::vector<WithdrawalRow> recentWithdrawals(std::int64_t afterMs, int limit);

    void addLedger(std::int64_t mid, const std::string& currency, Cents amount, const std::string& reason,
                   std::int64_t nowMs);
    Cents ledgerSum(std::int64_t mid, const std::string& currency);
    Cents ledgerSum(std::int64_t mid, const std::string& currency, const std::string& reason);

    void addEvent(std::int64_t mid, std::int64_t receivedMs, const std::string& body);
    std::vector<EventRow> events();

  private:
    // Statements are prepared once per connection and reused; keyed by the SQL text's address, since every
    // statement is a string literal.
    StatementLease prepared(const char* sql);

    Database& db_;
    std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
};

}  // namespace server
