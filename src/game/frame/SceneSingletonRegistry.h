#pragma once
// Every scene singleton type registers how to forget its instance, so a new game session (a new engine,
// the next test) starts with each service unset and not shutting down.
#include <functional>

namespace game {

class SceneSingletonRegistry {
  public:
    static void add(std::function<void()> reset);
    static void resetAll();
};

}  // namespace game
