/*
 * Gives each test a database of its own: SQLite, or a new schema in a PostgreSQL cluster found
 * through an environment variable. The constructor records a missing cluster or a failed schema
 * creation rather than throwing a DatabaseError, so the fixture can be built first and skip or
 * fail afterwards. open() and the destructor both depend on that record.
 */
#include "server/support/TestStores.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>

#include "server/storage/PgConnection.h"

namespace server::testing {

std::string testClusterAddress(std::string& why, bool& mayBeMissing) {
    const char* folder = std::getenv("VEGSTALL_TEST_POSTGRES");
    if (!folder || !*folder) {
        mayBeMissing = true;
        why =
            "PostgreSQL half skipped: no test cluster (ctest starts one; or set "
            "VEGSTALL_TEST_POSTGRES to a folder started with scripts/pg-cluster.sh)";
        return {};
    }
    const std::filesystem::path dir(folder);
    std::ifstream addressFile(dir / "address");
    std::string address;
    // An address wins over a recorded reason. With neither file usable, `mayBeMissing` is left as
    // it was, so the caller's false stands and the test fails instead of being skipped.
    if (std::getline(addressFile, address) && !address.empty()) return address;
    std::ifstream reasonFile(dir / "unavailable");
    std::string reason;
    if (std::getline(reasonFile, reason) && !reason.empty()) {
        why = "PostgreSQL half skipped: " + reason;
        mayBeMissing = true;
        return {};
    }
    why = "the test PostgreSQL cluster in " + dir.string() + " did not start (see its log there)";
    return {};
}

TestDatabase::TestDatabase(StoreKind kind) : kind_(kind) {
    if (kind_ == StoreKind::sqlite) return;
    clusterAddress_ = testClusterAddress(why_, mayBeMissing_);
    if (clusterAddress_.empty()) {
        available_ = false;
        return;
    }
    static std::atomic<int> counter{0};
    std::random_device random;
    // The process id separates test processes running in parallel, the counter separates databases
    // within one, and the random part guards against a schema left by an earlier process with the
    // same id. Only lowercase letters, digits and underscores occur, so the name needs no quoting
    // in SQL or in the address.
    schema_ = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" +
              std::to_string(random() % 1000000);
    try {
        PgConnection admin(clusterAddress_);
        admin.exec("CREATE SCHEMA " + schema_);
    } catch (const DatabaseError& error) {
        available_ = false;
        why_ = std::string("cannot make a test schema: ") + error.what();
        return;
    }
    // Puts the schema on the search path of connections made with this address, so unqualified
    // table names land there. %3D is an encoded "=" inside the option's value.
    address_ = clusterAddress_ + (clusterAddress_.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
    if (schema_.empty() || !available_) return;
    try {
        PgConnection admin(clusterAddress_);
        admin.exec("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (const DatabaseError&) {
        // The cluster is thrown away at the end of the run anyway.
    }
}

std::unique_ptr<Store> TestDatabase::open(const std::string& sqliteFile) const {
    if (kind_ == StoreKind::postgresql && available_) return openStore(address_, sqliteFile);
    // The given file is ignored for an unavailable kind, so a test about to be skipped leaves
    // nothing on disk.
    return openStore("", available_ ? sqliteFile : ":memory:");
}

}  // namespace server::testing
