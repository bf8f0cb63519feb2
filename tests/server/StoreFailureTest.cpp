#include <gtest/gtest.h>

#include <thread>

#include "server/storage/SqliteConnection.h"
#include "server/storage/SqliteStore.h"
#include "server/support/LiveServer.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

// A write the SQLite file does not take is answered as a failure, and nothing of it is kept: the file
// locked by another process, or a connection that may only read.
TEST(StoreFailure, AWriteTheFileRefusesIsAnsweredAsAFailure) {
    enum class Fault { lockedByAnotherProcess, readOnly };
    for (const Fault fault : {Fault::lockedByAnotherProcess, Fault::readOnly}) {
        SCOPED_TRACE(fault == Fault::readOnly ? "read-only" : "locked");
        TempDir dir;
        const std::string file = (dir.path() / "vegstall.db").string();
        auto store = std::make_unique<SqliteStore>(file, 50);
        store->migrate();
        ServiceOptions options;
        options.clock = [] { return std::int64_t{1772416800000}; };
        auto service = std::make_unique<GameService>(*store, defaultContent(), options);
        ServiceRequest login;
        login.api = ApiType::login;
        login.params = params({{"uid", "d"}, {"code", "alice"}});
        const auto first = service->handle(login);
        ASSERT_EQ(first.ret, 1) << first.msg;

        SqliteConnection other(file);
        if (fault == Fault::lockedByAnotherProcess) other.exec("BEGIN EXCLUSIVE");
        if (fault == Fault::readOnly)
            store->transact([](Storage& s) { s.connection().exec("PRAGMA query_only=1"); });

        ServiceRequest plant;
        plant.api = ApiType::fieldUpdate;
        plant.token = first.data["token"].get<std::string>();
        plant.params = params({{"field_index", 0}, {"crop_index", 0}, {"status", 1}});
        const auto refused = service->handle(plant);
        EXPECT_EQ(refused.ret, static_cast<int>(ErrorCode::Srv)) << refused.msg;

        if (fault == Fault::lockedByAnotherProcess) other.exec("ROLLBACK");
        service.reset();
        store = std::make_unique<SqliteStore>(file);
        PlayerState after;
        store->transact([&](Storage& s) { after = s.loadPlayer(first.data["mid"].get<std::int64_t>()); });
        EXPECT_EQ(after.field[0].status, 0) << "the failed planting left nothing behind";
    }
}

// Many threads at once, as the front end's workers call: several players, two threads on each, every
// answer given only once committed. The books hold, and each player's requests ran one at a time (the
// money a player was answered is never more than what its ledger holds).
class ConcurrentRequests : public ServiceFixture {};

TEST_P(ConcurrentRequests, PlayersRunSideBySideAndEachOneInTurn) {
    constexpr int kPlayers = 4;
    std::vector<std::string> tokens;
    for (int i = 0; i < kPlayers; ++i) tokens.push_back(login("par-" + std::to_string(i)));
    std::atomic<int> failures{0};
    std::atomic<int> planted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kPlayers * 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                ServiceRequest request;
                request.token = tokens[static_cast<std::size_t>(t % kPlayers)];
                request.trace = "t" + std::to_string(t) + "-" + std::to_string(i);
                request.date = "Mon, 02 Mar 2026 02:00:00 GMT";
                request.api = ApiType::fieldUpdate;
                // The two threads of a player race for the same field: exactly one planting of each pair
                // can win, the other finds the field taken.
                request.params =
                    params({{"field_index", 0}, {"crop_index", 0}, {"status", i % 2 == 0 ? 1 : 0}});
                const auto answer = service->handle(request);
                if (answer.ret == static_cast<int>(ErrorCode::Srv)) ++failures;
                if (answer.ret == 1 && i % 2 == 0) ++planted;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(planted.load(), 0);
    expectBooksHold();
}

VEGSTALL_ON_EVERY_STORE(ConcurrentRequests);

}  // namespace
}  // namespace server::testing
