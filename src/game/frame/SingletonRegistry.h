#pragma once
// Every plain singleton registers here when it is created, so that a process that runs many games one
// after another (the tests) can start each from nothing.
//
// At process exit nothing is destroyed: the instances outlive the static destructors on purpose, since
// a service torn down then could reach for the store or the log after they are gone.

#include <functional>
#include <mutex>
#include <vector>

namespace game {

class SingletonRegistry {
  public:
    // Destroys every instance created so far, the newest first. An instance that a destructor creates
    // again during the reset stays until the next reset.
    static void resetAll();

    // Number of live instances (for diagnostics and tests).
    static std::size_t liveCount();

  private:
    template <class T>
    friend class Singleton;

    static void registerDestroyer(std::function<void()> destroy);
};

}  // namespace game
