/*
 * Guards the event bus: the listeners under one key share one callback shape, set by the entry
 * already there, and a request that does not fit throws EventBusError. The checks are const and
 * change nothing, so a throw leaves the map as it was.
 */
#include "game/frame/NotificationCenter.h"

namespace game {

std::size_t NotificationCenter::listenerCount(GameEventType eventType) const {
    auto found = eventMap.find(key(eventType));
    return found == eventMap.end() || !found->second ? 0 : found->second->size();
}

// nullptr means the key is unknown. A pointer to an empty entry is also possible, and such an
// entry takes any shape.
const NotificationCenter::Entry* NotificationCenter::onListenerAdding(GameEventType eventType,
                                                                      const std::type_info& shape,
                                                                      const std::string& shapeName) const {
    auto found = eventMap.find(key(eventType));
    if (found == eventMap.end()) return nullptr;
    const Entry& current = found->second;
    if (current && current->shape() != shape) {
        throw EventBusError("尝试为事件" + gameEventTypeName(eventType) +
                            "添加不同类型的委托，当前事件所对应的委托是" + current->shapeName() +
                            "，要添加的委托类型为" + shapeName);
    }
    return &current;
}

// Stricter than adding: an unknown key or an empty entry throws too, so the entry returned is
// filled and of the requested shape.
const NotificationCenter::Entry& NotificationCenter::onListenerRemoving(GameEventType eventType,
                                                                        const std::type_info& shape,
                                                                        const std::string& shapeName) const {
    auto found = eventMap.find(key(eventType));
    if (found == eventMap.end()) {
        throw EventBusError("移除监听错误：没有事件码" + gameEventTypeName(eventType));
    }
    const Entry& current = found->second;
    if (!current) {
        throw EventBusError("移除监听错误：事件" + gameEventTypeName(eventType) + "没有对应的委托");
    }
    if (current->shape() != shape) {
        throw EventBusError("移除监听错误：尝试为事件" + gameEventTypeName(eventType) +
                            "移除不同类型的委托，当前委托类型为" + current->shapeName() +
                            "，要移除的委托类型为" + shapeName);
    }
    return current;
}

void NotificationCenter::throwBroadcastMismatch(GameEventType eventType) {
    throw EventBusError("广播事件错误：事件" + gameEventTypeName(eventType) + "对应委托具有不同的类型");
}

}  // namespace game
