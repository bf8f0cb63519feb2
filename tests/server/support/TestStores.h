#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/storage/Store.h"

namespace server::testing {

enum class StoreKind { sqlite, postgresql };

// One fresh database for one test: an SQLite file or memory database, or a schema of its own in the
// throw-away PostgreSQL cluster that the test run starts (scripts/pg-cluster.sh, through ctest; its
// folder is in VEGSTALL_TEST_POSTGRES). The schema is dropped with the object.
class TestDatabase {
  public:
    explicit TestDatabase(StoreKind kind);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    StoreKind kind() const { return kind_; }
    // False when this kind cannot run here; whyUnavailable() says why, and mayBeMissing() whether that is
    // a reason to skip (the PostgreSQL binaries are not installed) rather than a failure.
    bool available() const { return available_; }
    bool mayBeMissing() const { return mayBeMissing_; }
    const std::string& whyUnavailable() const { return why_; }

    // The --database value: empty for SQLite, the schema's address for PostgreSQL.
    const std::string& databaseOption() const { return address_; }
    // A store on it; SQLite uses `sqliteFile`. An unavailable kind gets a memory SQLite store, so a
    // fixture can still be built before its test is skipped.
    std::unique_ptr<Store> open(const std::string& sqliteFile = ":memory:") const;

  private:
    StoreKind kind_;
    bool available_ = true;
    bool mayBeMissing_ = false;
    std::string why_;
    std::string clusterAddress_;
    std::string schema_;
    std::string address_;
};

// The folder's PostgreSQL cluster address, or empty with `why` set. `mayBeMissing` is set when the
// binaries are absent.
std::string testClusterAddress(std::string& why, bool& mayBeMissing);

// Skips (or fails) the running test when its database cannot be had; use at the start of a SetUp.
#define VEGSTALL_REQUIRE_DATABASE(database)                                             \
    do {                                                                                \
        if (!(database).available()) {                                                  \
            if ((database).mayBeMissing()) GTEST_SKIP() << (database).whyUnavailable(); \
            GTEST_FAIL() << (database).whyUnavailable();                                \
        }                                                                               \
    } while (false)

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::sqlite ? "Sqlite" : "Postgresql";
}

// Runs every TEST_P of a suite once on each store.
#define VEGSTALL_ON_EVERY_STORE(Suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(                                                                              \
        Stores, Suite,                                                                                     \
        ::testing::Values(::server::testing::StoreKind::sqlite, ::server::testing::StoreKind::postgresql), \
        ::server::testing::storeKindName)

}  // namespace server::testing
