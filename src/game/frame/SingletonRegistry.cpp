#include "game/frame/SingletonRegistry.h"

#include <utility>

namespace game {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> destroyers;
};

// Never destroyed, so that no singleton is torn down by a static destructor.
Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

}  // namespace

void SingletonRegistry::registerDestroyer(std::function<void()> destroy) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.destroyers.push_back(std::move(destroy));
}

void SingletonRegistry::resetAll() {
    std::vector<std::function<void()>> destroyers;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        destroyers.swap(r.destroyers);
    }
    // Outside the lock: a destructor may use (and so re-create) another singleton.
    for (auto it = destroyers.rbegin(); it != destroyers.rend(); ++it) (*it)();
}

std::size_t SingletonRegistry::liveCount() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.destroyers.size();
}

}  // namespace game
