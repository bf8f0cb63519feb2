#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "server/storage/SqliteConnection.h"
#include "server/storage/SqliteStore.h"
#include "server/support/LiveServer.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

using namespace std::chrono_literals;

// Only a WAL file leaves the sync to its caller; a memory database and the default mode sync nothing
// themselves or at every commit.
TEST(SqliteStore, OnlyAFileInWalModeLeavesTheSyncToTheStore) {
    TempDir dir;
    const std::string file = (dir.path() / "vegstall.db").string();
    EXPECT_TRUE(SqliteConnection(file, 50, Durability::bySyncLog).syncsByCaller());
    EXPECT_FALSE(SqliteConnection(file, 50, Durability::eachCommit).syncsByCaller());
    EXPECT_FALSE(SqliteConnection(":memory:", 50, Durability::bySyncLog).syncsByCaller());
}

// An asynchronous transaction's callback comes once its change is committed and synced: another
// connection (another process) already reads it there. One that throws is answered with its error and
// undoes only itself.
TEST(SqliteStore, AnAsynchronousTransactionIsAnsweredOnlyOnceCommitted) {
    TempDir dir;
    const std::string file = (dir.path() / "vegstall.db").string();
    SqliteStore store(file);
    store.migrate();
    ASSERT_TRUE(store.asynchronous());

    std::promise<std::optional<std::string>> seen;
    std::promise<std::exception_ptr> failed;
    ASSERT_TRUE(store.transactAsync([](Storage& s) { s.putSharedSetting("a", "kept"); },
                                    [&](std::exception_ptr error) {
                                        EXPECT_FALSE(error);
                                        SqliteConnection other(file);
                                        PlayerCache cache;
                                        Storage reader(other, cache);
                                        seen.set_value(reader.sharedSetting("a"));
                                    }));
    ASSERT_TRUE(store.transactAsync(
        [](Storage& s) {
            s.putSharedSetting("b", "undone");
            throw std::runtime_error("refused");
        },
        [&](std::exception_ptr error) { failed.set_value(error); }));
    EXPECT_EQ(seen.get_future().get(), std::optional<std::string>("kept"));
    EXPECT_TRUE(failed.get_future().get());
    std::optional<std::string> b;
    store.transact([&](Storage& s) { b = s.sharedSetting("b"); });
    EXPECT_FALSE(b);
}

// The queue before the writer is bounded: with the writer held and the queue full, the next
// asynchronous transaction is refused at once and never runs; the queued ones run once it moves.
TEST(SqliteStore, AFullQueueRefusesAtOnceAndTheQueuedOnesStillRun) {
    SqliteStore store(":memory:", 50, 2);
    store.migrate();
    std::promise<void> release;
    std::promise<void> holding;
    auto held = std::async(std::launch::async, [&] {
        store.transact([&](Storage&) {
            holding.set_value();
            release.get_future().wait();
        });
    });
    holding.get_future().wait();
    std::atomic<int> ran = 0;
    std::atomic<int> answered = 0;
    const auto work = [&ran](Storage&) { ++ran; };
    const auto done = [&answered](std::exception_ptr) { ++answered; };
    EXPECT_TRUE(store.transactAsync(work, done));
    EXPECT_TRUE(store.transactAsync(work, done));
    EXPECT_FALSE(store.transactAsync(work, done));
    release.set_value();
    held.get();
    for (int i = 0; i < 500 && answered < 2; ++i) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(answered, 2);
}

// The connection that syncs by itself gathers a commit's log writes: every other connection still
// reads each commit whole as soon as it is committed, small, larger than one gathered write, or many
// pages at once.
TEST(SqliteStore, EveryConnectionReadsACommitAtOnce) {
    TempDir dir;
    const std::string file = (dir.path() / "vegstall.db").string();
    SqliteConnection writer(file, 50, Durability::bySyncLog);
    ASSERT_TRUE(writer.syncsByCaller());
    writer.exec("CREATE TABLE t(k INTEGER PRIMARY KEY, v TEXT NOT NULL)");
    std::int64_t rows = 0;
    for (const int count : {1, 40, 400, 3}) {
        writer.begin();
        auto insert = writer.prepare("INSERT INTO t(v) VALUES($1)");
        for (int i = 0; i < count; ++i) {
            insert->bind(1, std::string(3000, static_cast<char>('a' + (rows + i) % 26)));
            insert->run();
        }
        writer.exec("COMMIT");
        rows += count;
        SqliteConnection reader(file);
        auto check = reader.prepare(
            "SELECT COUNT(*), SUM(length(v)), MIN(v = printf('%.3000c', char(97 + (k - 1) % 26))) FROM t");
        ASSERT_TRUE(check->step());
        EXPECT_EQ(check->columnInt(0), rows);
        EXPECT_EQ(check->columnInt(1), rows * 3000);
        EXPECT_EQ(check->columnInt(2), 1) << "every row reads as written";
        check->reset();
        auto integrity = reader.prepare("PRAGMA integrity_check");
        ASSERT_TRUE(integrity->step());
        EXPECT_EQ(integrity->columnText(0), "ok");
        integrity->reset();
    }
}

// A database of the schema before the replay memory was keyed by the signed date keeps what it
// remembered: a request it took before the upgrade is refused as a replay after it, another one is
// taken, and a row whose date names no second is dropped without stopping the upgrade.
TEST(SqliteStore, UpgradingKeepsTheReplayMemory) {
    TempDir dir;
    const std::string file = (dir.path() / "vegstall.db").string();
    ServiceOptions options;
    options.clock = [] { return std::int64_t{1772416800000}; };
    ServiceRequest login;
    login.api = ApiType::login;
    login.params = params({{"uid", "d"}, {"code", "alice"}});
    ServiceRequest plant;
    plant.api = ApiType::fieldUpdate;
    plant.params = params({{"field_index", 0}, {"crop_index", 0}, {"status", 1}});
    plant.trace = "aqaaaa==";
    plant.date = "Mon, 02 Mar 2026 02:00:00 GMT";
    {
        SqliteStore store(file);
        store.migrate();
        GameService service(store, defaultContent(), options);
        const auto first = service.handle(login);
        ASSERT_EQ(first.ret, 1) << first.msg;
        plant.token = first.data["token"].get<std::string>();
        ASSERT_EQ(service.handle(plant).ret, 1);
    }
    {
        // Back to the earlier table, holding the rows the request left.
        SqliteConnection db(file);
        db.exec(R"(BEGIN;
            CREATE TABLE old_traces (
              signer TEXT NOT NULL, trace TEXT NOT NULL, date TEXT NOT NULL, seen_ms INTEGER NOT NULL,
              PRIMARY KEY (signer, trace, date));
            INSERT INTO old_traces SELECT signer, trace, date, seen_ms FROM traces;
            INSERT INTO old_traces VALUES ('t:x', 'bqaaaa==', 'not a date', 1);
            DROP TABLE traces;
            ALTER TABLE old_traces RENAME TO traces;
            CREATE INDEX traces_seen ON traces(seen_ms);
            COMMIT;)");
        db.setSchemaVersion(4);
    }
    SqliteStore store(file);
    store.migrate();
    GameService service(store, defaultContent(), options);
    EXPECT_EQ(service.handle(plant).ret, static_cast<int>(ErrorCode::SignCheck))
        << "replayed after the upgrade";
    ServiceRequest look = plant;
    look.api = ApiType::gameInfo;
    look.params = Json::object();
    look.trace = "bqaaaa==";
    EXPECT_EQ(service.handle(look).ret, 1) << "a new trace id is taken";
    std::int64_t rows = 0;
    store.transact([&](Storage& s) {
        auto count = s.connection().prepare("SELECT COUNT(*) FROM traces WHERE date = 'not a date'");
        count->step();
        rows = count->columnInt(0);
        count->reset();
    });
    EXPECT_EQ(rows, 0);
}

// Written to all the time, the log file stops growing: once a checkpoint has copied it, it is written
// again from its start, although the writer is never idle long enough for a checkpoint to catch up.
TEST(SqliteStore, TheLogStartsOverInsteadOfGrowing) {
    TempDir dir;
    const std::string file = (dir.path() / "vegstall.db").string();
    constexpr int kRestartFrames = 64;
    SqliteStore store(file, 5000, 4096, kRestartFrames);
    store.migrate();
    std::atomic<int> answered = 0;
    std::atomic<int> failed = 0;
    int sent = 0;
    const auto end = std::chrono::steady_clock::now() + 800ms;
    while (std::chrono::steady_clock::now() < end) {
        const bool taken = store.transactAsync(
            [sent](Storage& s) { s.putSharedSetting("s" + std::to_string(sent % 4), std::to_string(sent)); },
            [&](std::exception_ptr error) {
                if (error) ++failed;
                ++answered;
            });
        if (taken) ++sent;
    }
    for (int i = 0; i < 2000 && answered < sent; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(answered, sent);
    EXPECT_EQ(failed, 0);
    // Each commit adds a page or two: the log holds what about one checkpoint period adds (some
    // 0.4 MB here), not what the whole run did (2 MB).
    EXPECT_LT(std::filesystem::file_size(file + "-wal"), std::uintmax_t{1280} << 10);
}

}  // namespace
}  // namespace server::testing
