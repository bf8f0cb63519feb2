/*
 * Checks a key-value store kept in SQLite: typed values, removal, persistence, and its behaviour
 * on damaged, locked or read-only files. Tests of plain reading and writing open ":memory:" and
 * need no cleaning up. The file tests use a fixture that gives each a folder of its own, then
 * prepare or disturb the database from outside, through raw bytes, permissions or a second
 * connection, and look at what the store makes of it. Where a warning is expected, a LogCapture
 * must exist before the call that logs it.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Test name and process id together keep tests that run at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("kvstore-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(::getpid()));
        // Clears leftovers of an earlier process that had the same id. The folder is not created
        // here, so opening the store has to make both levels of it.
        fs::remove_all(folder_);
        path_ = (folder_ / "nested" / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Lists databases that were set aside, leaving out their -wal and -shm side files so that one
    // damaged database counts once. The nested folder must exist, or the directory iterator
    // throws.
    std::vector<fs::path> corruptCopies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_ / "nested"))
            if (const std::string name = entry.path().filename().string();
                name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                found.push_back(entry.path());
        return found;
    }

    void writeFile(const std::string& bytes) {
        fs::create_directories(folder_ / "nested");
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before a store opens it.
        std::ofstream(path_, std::ios::binary) << bytes;
    }

    fs::path folder_;
    std::string path_;
};

TEST(KeyValueStore, EachKindReadsBackOnlyAsItself) {
    auto store = KeyValueStore::open(":memory:");
    ASSERT_TRUE(store->setInt("count", -7));
    ASSERT_TRUE(store->setFloat("seconds", 0.3f));
    ASSERT_TRUE(store->setString("name", "小明"));
    ASSERT_TRUE(store->setFloat("whole", 2.0f));

    EXPECT_EQ(store->getInt("count"), -7);
    // Compared exactly, with no tolerance: a stored float must come back as the same value.
    EXPECT_EQ(store->getFloat("seconds"), 0.3f);
    EXPECT_EQ(store->getString("name"), "小明");
    EXPECT_EQ(store->getFloat("whole"), 2.0f);
    EXPECT_EQ(store->getInt("whole"), std::nullopt);  // a float that happens to be whole is still a float

    // Reading as the wrong kind gives nullopt, just as an absent key does; hasKey is what tells
    // the two apart.
    EXPECT_EQ(store->getFloat("count"), std::nullopt);
    EXPECT_EQ(store->getString("count"), std::nullopt);
    EXPECT_EQ(store->getInt("seconds"), std::nullopt);
    EXPECT_EQ(store->getInt("name"), std::nullopt);
    EXPECT_EQ(store->getString("absent"), std::nullopt);
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_TRUE(store->hasKey("name"));
}

TEST(KeyValueStore, ExtremesAndEmptyValuesSurvive) {
    auto store = KeyValueStore::open(":memory:");
    store->setInt("min", std::numeric_limits<int>::min());
    store->setInt("max", std::numeric_limits<int>::max());
    // The smallest positive float turns into 0 if any step on the way rounds it or drops subnormal
    // values.
    store->setFloat("tiny", std::numeric_limits<float>::denorm_min());
    store->setString("empty", "");
    // The explicit length of 3 keeps the zero byte and the b after it; built from the bare
    // literal, the string would end after the a.
    store->setString("zero", std::string("a\0b", 3));
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->getString("empty"), "");
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->getString("zero"), std::string("a\0b", 3));

    LogCapture log;
    // SQLite stores a bound NaN as NULL, so it could not be read back as a float. The write is
    // refused and leaves no key behind.
    EXPECT_FALSE(store->setFloat("nan", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(store->hasKey("nan"));
    EXPECT_TRUE(log.contains("NaN"));
}

// A key holds one value of one kind, and the latest write decides both. The text "1" is not read
// as an int although it looks like one.
TEST(KeyValueStore, WritingAnotherKindReplacesTheValue) {
    auto store = KeyValueStore::open(":memory:");
    store->setInt("k", 1);
    store->setString("k", "1");
    EXPECT_EQ(store->getInt("k"), std::nullopt);
    EXPECT_EQ(store->getString("k"), "1");
    store->setFloat("k", 1.5f);
    EXPECT_EQ(store->getString("k"), std::nullopt);
    EXPECT_EQ(store->getFloat("k"), 1.5f);
    store->setFloat("k", 2.5f);
    EXPECT_EQ(store->getFloat("k"), 2.5f);
}

TEST(KeyValueStore, RemoveKeyAndRemoveAll) {
    auto store = KeyValueStore::open(":memory:");
    store->setInt("a", 1);
    store->setString("b", "x");
    store->setFloat("c", 3);
    EXPECT_TRUE(store->removeKey("a"));
    // Removing a key that does not exist counts as success: false is left for writes that fail.
    EXPECT_TRUE(store->removeKey("never-there"));
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_TRUE(store->hasKey("b"));
    EXPECT_TRUE(store->removeAll());
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_FALSE(store->hasKey("c"));
    store->setInt("a", 2);  // still usable afterwards
    EXPECT_EQ(store->getInt("a"), 2);
}

TEST(KeyValueStore, KeysAreDataNeverSql) {
    auto store = KeyValueStore::open(":memory:");
    // Quotes, a statement end, a parameter marker, a LIKE wildcard and the empty string would each
    // go wrong if keys were pasted into the SQL text or matched as patterns.
    const std::string keys[] = {"it's",          "\"quoted\"", "x'); DROP TABLE entries; --",
                                "a = ?1 OR 1=1", "%",          ""};
    int n = 0;
    for (const auto& key : keys) store->setInt(key, n++);
    // Numbering starts again so that each key is compared with its own position, 0 to 5. Two keys
    // sharing an entry would show up as a wrong number.
    n = 0;
    for (const auto& key : keys) EXPECT_EQ(store->getInt(key), n++) << key;
    store->removeKey("%");
    EXPECT_FALSE(store->hasKey("%"));
    EXPECT_EQ(store->getInt("it's"), 0);  // a LIKE-style key removed only itself
    store->removeKey("a = ?1 OR 1=1");
    EXPECT_TRUE(store->hasKey("\"quoted\""));
}

TEST_F(KeyValueStoreFile, ValuesSurviveReopenAndParentFoldersAreCreated) {
    {
        auto store = KeyValueStore::open(path_);
        EXPECT_FALSE(store->inMemory());
        store->setInt("callCount", 4);
        store->setFloat("autoServiceTime", 118.5f);
        store->setString("userInfo", R"({"token":"t"})");
        store->setInt("gone", 1);
        store->removeKey("gone");
        // Each write is committed when it returns: a second connection sees it while the first still runs.
        auto second = KeyValueStore::open(path_);
        EXPECT_EQ(second->getInt("callCount"), 4);
        EXPECT_FALSE(second->hasKey("gone"));
    }
    // Both connections were closed at the end of the block above, so the values below can come
    // from nowhere but the file.
    ASSERT_TRUE(fs::exists(path_));
    auto store = KeyValueStore::open(path_);
    EXPECT_EQ(store->getInt("callCount"), 4);
    EXPECT_EQ(store->getFloat("autoServiceTime"), 118.5f);
    EXPECT_EQ(store->getString("userInfo"), R"({"token":"t"})");
    EXPECT_FALSE(store->hasKey("gone"));
    // Reopening a healthy file must not set it aside.
    EXPECT_TRUE(corruptCopies().empty());
}

TEST_F(KeyValueStoreFile, GarbageFileIsMovedAsideAndAFreshStoreStarts) {
    const std::string garbage =
        "this is certainly not an SQLite database, just some bytes of text.\n" + std::string(5000, 'x');
    writeFile(garbage);
    LogCapture log;
    auto store = KeyValueStore::open(path_);
    EXPECT_FALSE(store->inMemory());
    EXPECT_FALSE(store->hasKey("anything"));
    EXPECT_TRUE(store->setInt("fresh", 1));
    EXPECT_TRUE(log.contains("moved to"));

    const auto copies = corruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream kept(copies[0], std::ios::binary);
    // The old file is kept byte for byte, so whatever it held can still be recovered by hand.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);

    // Closes the first connection, so the reopened store proves that the replacement file itself
    // is lasting.
    store.reset();
    EXPECT_EQ(KeyValueStore::open(path_)->getInt("fresh"), 1);
}

TEST_F(KeyValueStoreFile, DamagedDatabaseIsMovedAside) {
    {
        auto store = KeyValueStore::open(path_);
        // The values alone take 400 * 100 = 40000 bytes, so the file reaches far beyond the first
        // 4096 bytes and there is plenty to damage.
        for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(100, 'v'));
        store->flush();
    }
    // A leftover write-ahead log could supply good copies of the pages about to be overwritten.
    // Removing a file that is not there is no error.
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    {
        // Scribble over every page after the first, leaving a valid-looking header.
        std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
        // The stream was opened for reading as well as writing, since writing alone would truncate
        // the file. The noise is as long as the rest, so the file size does not change.
        file.seekp(4096);
        const std::string noise(static_cast<size_t>(fs::file_size(path_)) - 4096, '\x5a');
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    LogCapture log;
    auto store = KeyValueStore::open(path_);
    EXPECT_FALSE(store->inMemory());
    // The replacement starts empty; nothing is carried over from the damaged file.
    EXPECT_FALSE(store->hasKey("key1"));
    EXPECT_TRUE(store->setInt("fresh", 2));
    EXPECT_EQ(store->getInt("fresh"), 2);
    EXPECT_EQ(corruptCopies().size(), 1u);
}

TEST_F(KeyValueStoreFile, UnusablePathFallsBackToMemory) {
    fs::create_directories(folder_ / "nested" / "prefs.db");  // a folder where the file should be
    LogCapture log;
    auto store = KeyValueStore::open(path_);
    // Opening still hands back a working store, but its values last no longer than the object
    // does.
    EXPECT_TRUE(store->inMemory());
    EXPECT_TRUE(store->setInt("k", 1));
    EXPECT_EQ(store->getInt("k"), 1);
    EXPECT_TRUE(log.contains("unusable"));
    EXPECT_TRUE(fs::is_directory(path_));  // nothing was deleted to make room
}

TEST_F(KeyValueStoreFile, AWriteToALockedFileReportsFailureAndChangesNothing) {
    auto store = KeyValueStore::open(path_);
    // A store that had fallen back to memory would not notice a lock on the file, and the checks
    // below would mean nothing.
    ASSERT_FALSE(store->inMemory());
    ASSERT_TRUE(store->setInt("k", 1));
    // Another process holds the write lock (a second app instance, a backup tool).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock right away; a plain BEGIN would wait for the first statement that
    // needs it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(store->setInt("k", 2));
    EXPECT_FALSE(store->setString("s", "x"));
    EXPECT_FALSE(store->setFloat("f", 1.5f));
    EXPECT_FALSE(store->removeKey("k"));
    EXPECT_FALSE(store->removeAll());
    EXPECT_TRUE(log.contains("cannot write"));
    // The lock is released before reading back, so the value seen is the one in the file, 1 and
    // not 2.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store->getInt("k"), 1) << "the failed writes changed nothing";
    EXPECT_TRUE(store->setInt("k", 3)) << "writes succeed again once the lock is gone";
}

TEST_F(KeyValueStoreFile, AWriteToAReadOnlyFileReportsFailure) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the locked-file case covers this path";
    {
        auto store = KeyValueStore::open(path_);
        ASSERT_TRUE(store->setInt("k", 1));
        // Flushing and closing bring the data into the main file, so the side files can go and a
        // single file is left to make read-only.
        store->flush();
    }
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Opening a read-only file must still return a store to call; the failure shows up in the
    // writes.
    auto store = KeyValueStore::open(path_);
    LogCapture log;
    EXPECT_FALSE(store->setInt("k", 2));
    EXPECT_FALSE(store->removeKey("k"));
    fs::permissions(path_, fs::perms::owner_all);
}

}  // namespace
}  // namespace engine
