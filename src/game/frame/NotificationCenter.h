#pragma once
// The in-process event bus: panels broadcast an action under a GameEventType key, and the screen that
// carries it out listens. Each key carries callbacks of exactly one shape; a mismatch is a programming
// error and throws EventBusError with a fixed message.
//
// A key's listeners are kept as one immutable list that is replaced on every change. A broadcast holds
// the list it started with, so listeners added or removed by a callback take effect from the next
// broadcast, and nothing a callback does can invalidate the list being walked.
//
// Main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "game/frame/CallBack.h"
#include "game/frame/EventBusError.h"
#include "game/frame/GameEventType.h"
#include "game/frame/Singleton.h"

namespace game {

namespace detail {

// The combined callback of one key, type-erased so that keys of different shapes share one map.
class ListenerList {
  public:
    virtual ~ListenerList() = default;
    virtual std::type_index shape() const = 0;
    virtual std::string shapeName() const = 0;
    virtual std::size_t size() const = 0;
};

template <class... A>
class ListenerListOf final : public ListenerList {
  public:
    explicit ListenerListOf(std::vector<CallBack<A...>> items) : callBacks(std::move(items)) {}
    std::type_index shape() const override { return typeid(CallBack<A...>); }
    std::string shapeName() const override { return CallBack<A...>::typeName(); }
    std::size_t size() const override { return callBacks.size(); }

    const std::vector<CallBack<A...>> callBacks;
};

}  // namespace detail

class NotificationCenter {
  public:
    static NotificationCenter& instance() { return Singleton<NotificationCenter>::instance(); }

    template <class... A>
    requires(sizeof...(A) <= 3) void addListener(GameEventType eventType, const CallBack<A...>& callBack) {
        const Entry* current =
            onListenerAdding(eventType, typeid(CallBack<A...>), CallBack<A...>::typeName());
        std::vector<CallBack<A...>> combined;
        if (current != nullptr && *current) combined = listOf<A...>(**current).callBacks;
        combined.push_back(callBack);
        eventMap[key(eventType)] = std::make_shared<const detail::ListenerListOf<A...>>(std::move(combined));
    }

    // Every listener of the key runs, in the order added, before this returns. The argument types are
    // the shape: broadcast(Planting, field, crop, true) reaches CallBack<decltype(field), ...>.
    template <class... A>
    requires(sizeof...(A) <= 3) void broadcast(GameEventType eventType, const A&... args) {
        auto found = eventMap.find(key(eventType));
        if (found == eventMap.end() || !found->second) return;
        Entry snapshot = found->second;
        if (snapshot->shape() != typeid(CallBack<A...>)) throwBroadcastMismatch(eventType);
        for (const CallBack<A...>& callBack : listOf<A...>(*snapshot).callBacks) callBack(args...);
    }

    // Removes the most recent registration equal to `callBack`; an unregistered callback changes
    // nothing. The key goes when its last listener does.
    template <class... A>
    requires(sizeof...(A) <= 3) void removeListener(GameEventType eventType, const CallBack<A...>& callBack) {
        const Entry& current =
            onListenerRemoving(eventType, typeid(CallBack<A...>), CallBack<A...>::typeName());
        std::vector<CallBack<A...>> remaining = listOf<A...>(*current).callBacks;
        for (auto it = remaining.rbegin(); it != remaining.rend(); ++it) {
            if (*it == callBack) {
                remaining.erase(std::next(it).base());
                break;
            }
        }
        if (remaining.empty()) {
            eventMap.erase(key(eventType));
        } else {
            eventMap[key(eventType)] =
                std::make_shared<const detail::ListenerListOf<A...>>(std::move(remaining));
        }
    }

    // Forgets every key and listener (logout).
    void clear() { eventMap.clear(); }

    bool hasKey(GameEventType eventType) const { return eventMap.count(key(eventType)) != 0; }
    std::size_t listenerCount(GameEventType eventType) const;

  private:
    friend class Singleton<NotificationCenter>;
    NotificationCenter() = default;

    using Entry = std::shared_ptr<const detail::ListenerList>;

    static int key(GameEventType eventType) { return static_cast<int>(eventType); }

    template <class... A>
    static const detail::ListenerListOf<A...>& listOf(const detail::ListenerList& list) {
        return static_cast<const detail::ListenerListOf<A...>&>(list);
    }

    // The key's current entry (null when the key is new), after checking that `shape` may join it.
    const Entry* onListenerAdding(GameEventType eventType, const std::type_info& shape,
                                  const std::string& shapeName) const;
    // The key's entry, after checking that a callback of `shape` may be removed from it.
    const Entry& onListenerRemoving(GameEventType eventType, const std::type_info& shape,
                                    const std::string& shapeName) const;
    [[noreturn]] static void throwBroadcastMismatch(GameEventType eventType);

    std::map<int, Entry> eventMap;
};

}  // namespace game
