#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/PlayerState.h"
#include "server/storage/PlayerCache.h"
#include "server/storage/Sql.h"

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

// The server's tables behind typed operations, the same on every SQL engine. A Store runs each
// transaction; every statement here is prepared once per connection with bound values.
class Storage {
  public:
    Storage(Connection& db, PlayerCache& cache);

    // Creates the tables on a fresh database and brings an older one to the current schema (in its own
    // transactions; call outside one).
    void migrate();
    Connection& connection() { return db_; }

    std::int64_t createPlayer(const std::string& wxCode, const std::string& inviteCode, std::int64_t nowMs);
    std::optional<std::int64_t> findPlayerByCode(const std::string& wxCode);
    std::optional<std::int64_t> findPlayerByInviteCode(const std::string& inviteCode);
    // Throws std::invalid_argument for a missing player or an unreadable stored state. Where the engine
    // has row locks the player stays locked until the transaction ends: one player's requests run one
    // after another whichever process answers them.
    PlayerState loadPlayer(std::int64_t mid);
    void savePlayer(const PlayerState& state);
    std::vector<std::int64_t> playerIds();
    std::vector<std::int64_t> invitees(std::int64_t inviterMid);

    void storeToken(const std::string& tokenHash, std::int64_t mid, std::int64_t expiresMs);
    std::optional<std::int64_t> lookupToken(const std::string& tokenHash, std::int64_t nowMs);
    void pruneTokens(std::int64_t nowMs);

    // False when this signer sent the trace id with this date before (a replay). The signer is a digest
    // of what identifies the sender, so two players that happen to pick the same trace id never collide.
    // `dateSeconds` is the second the date text names (Unix time).
    bool recordTrace(const std::string& signer, const std::string& trace, const std::string& date,
                     std::int64_t dateSeconds, std::int64_t nowMs);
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

    // Values every server process shares (the announced installer), by name.
    std::optional<std::string> sharedSetting(const std::string& name);
    void putSharedSetting(const std::string& name, const std::string& value);

    void addEvent(std::int64_t mid, std::int64_t receivedMs, const std::string& body);
    std::vector<EventRow> events();

    // Player states saved in the running transaction enter the shared cache only once it commits.
    // A mark and discardSince() drop what a rolled-back part of a transaction saved.
    std::size_t cacheMark() const { return saved_.size(); }
    void discardSince(std::size_t mark);
    void publishSaved();

  private:
    struct Saved {
        std::int64_t mid = 0;
        std::int64_t version = 0;
        PlayerState state;
    };

    // Statements are prepared once per connection and reused; keyed by the SQL text's address, since every
    // statement is a string literal.
    StatementLease prepared(const char* sql);

    Connection& db_;
    PlayerCache& cache_;
    std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
    std::vector<Saved> saved_;
};

// A part of a transaction that can be undone alone (SQL SAVEPOINT): a refused request keeps its trace id
// spent but none of its other changes, and one request of a shared commit fails without the others.
class Savepoint {
  public:
    Savepoint(Storage& storage, const char* name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();
    // Undoes everything since the savepoint; throws DatabaseError when the transaction itself is lost.
    void undo();

  private:
    Storage& storage_;
    std::string name_;
    std::size_t mark_;
    bool open_ = true;
};

}  // namespace server
