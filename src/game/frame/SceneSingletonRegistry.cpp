/*
 * Collects reset functions under a mutex and runs them in the order added; the list is kept, so a
 * later resetAll runs them again.
 */
#include "game/frame/SceneSingletonRegistry.h"

#include <mutex>
#include <vector>

namespace game {
namespace {
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<std::function<void()>>& resets() {
    static auto* list = new std::vector<std::function<void()>>();  // never freed: no static teardown order
    return *list;
}
}  // namespace

void SceneSingletonRegistry::add(std::function<void()> reset) {
    std::lock_guard lock(registryMutex());
    resets().push_back(std::move(reset));
}

void SceneSingletonRegistry::resetAll() {
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(registryMutex());
        copy = resets();
    }
    // Runs on a copy outside the lock, because a reset that called add would otherwise deadlock.
    for (auto& reset : copy) reset();
}

}  // namespace game
