#pragma once
// A plain object created on first use, for services without a place in the scene. T may keep its
// constructor private and befriend Singleton<T>.
//
// All callers run on the main thread in practice; the lock only guarantees one creation if two
// threads ever ask at once, and the fast path after creation takes no lock.

#include <atomic>
#include <mutex>

#include "game/frame/SingletonRegistry.h"

namespace game {

template <class T>
class Singleton {
  public:
    static T& instance() {
        T* existing = instance_.load(std::memory_order_acquire);
        if (existing != nullptr) return *existing;
        std::lock_guard lock(syncLock_);
        existing = instance_.load(std::memory_order_relaxed);
        if (existing == nullptr) {
            existing = new T();
            instance_.store(existing, std::memory_order_release);
            SingletonRegistry::registerDestroyer(&Singleton::destroy);
        }
        return *existing;
    }

    // Whether the instance exists, without creating it.
    static bool exists() { return instance_.load(std::memory_order_acquire) != nullptr; }

    Singleton() = delete;

  private:
    static void destroy() {
        T* existing = nullptr;
        {
            std::lock_guard lock(syncLock_);
            existing = instance_.exchange(nullptr, std::memory_order_acq_rel);
        }
        delete existing;
    }

    static inline std::atomic<T*> instance_{nullptr};
    static inline std::mutex syncLock_;
};

}  // namespace game
