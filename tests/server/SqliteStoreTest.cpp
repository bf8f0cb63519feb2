#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "server/storage/SqliteConnection.h"
#include "server/storage/SqliteStore.h"
#include "server/support/LiveServer.h"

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

}  // namespace
}  // namespace server::testing
