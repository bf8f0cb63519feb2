/*
 * Checks the lazily created singletons and the registry that destroys them. First and Second log
 * their construction and destruction into one shared list, so its content shows how often and in
 * what order instances came and went. The fixture resets the registry around each test, because
 * instances would otherwise live on into the next one.
 */
#include "game/frame/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "game/frame/SingletonRegistry.h"

namespace game {
namespace {

// A local static, so the list exists as soon as the first constructor writes to it.
std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}

class First {
  public:
    int value = 0;

  private:
    // Constructor and destructor are private, so outside the class only the Singleton template can
    // make or destroy an instance.
    friend class Singleton<First>;
    First() { events().push_back("make First"); }
    ~First() { events().push_back("drop First"); }
};

class Second {
  public:
    int value = 0;

  private:
    friend class Singleton<Second>;
    Second() { events().push_back("make Second"); }
    ~Second() { events().push_back("drop Second"); }
};

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before the clear, since dropping leftover instances writes "drop" lines to
        // the list.
        SingletonRegistry::resetAll();
        events().clear();
    }
    void TearDown() override { SingletonRegistry::resetAll(); }
};

TEST_F(SingletonTest, CreatedOnceOnFirstUse) {
    EXPECT_FALSE(Singleton<First>::exists());
    Singleton<First>::instance().value = 7;
    EXPECT_EQ(Singleton<First>::instance().value, 7);
    EXPECT_EQ(&Singleton<First>::instance(), &Singleton<First>::instance());
    EXPECT_EQ(events(), (std::vector<std::string>{"make First"}));
}

TEST_F(SingletonTest, ConcurrentFirstUseCreatesOneInstance) {
    std::vector<std::thread> threads;
    // Sized up front, so each thread writes to its own slot and needs no lock.
    std::vector<Second*> seen(8, nullptr);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&seen, i] { seen[i] = &Singleton<Second>::instance(); });
    }
    for (auto& thread : threads) thread.join();
    for (Second* instance : seen) EXPECT_EQ(instance, seen.front());
    EXPECT_EQ(events(), (std::vector<std::string>{"make Second"}));
}

TEST_F(SingletonTest, ResetDestroysNewestFirstAndStartsFresh) {
    Singleton<Second>::instance().value = 2;
    Singleton<First>::instance().value = 1;

    SingletonRegistry::resetAll();

    // Second was made first and is therefore dropped last, so an instance may rely on older ones
    // during its own destruction.
    EXPECT_EQ(events(), (std::vector<std::string>{"make Second", "make First", "drop First", "drop Second"}));
    EXPECT_FALSE(Singleton<First>::exists());
    EXPECT_EQ(SingletonRegistry::liveCount(), 0u);
    // Reading the value creates a new First with 0 in place of the old 1, which is why one
    // instance is live again below.
    EXPECT_EQ(Singleton<First>::instance().value, 0);
    EXPECT_EQ(SingletonRegistry::liveCount(), 1u);
}

}  // namespace
}  // namespace game
