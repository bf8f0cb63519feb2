/*
 * Queues messages under one mutex that each method takes.
 */
#include "engine/native/NativeInbox.h"

namespace engine {

void NativeInbox::post(NativeMessage message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::vector<NativeMessage> NativeInbox::drain() {
    std::vector<NativeMessage> taken;
    std::lock_guard lock(mutex_);
    // Swapping with an empty vector empties the inbox without copying messages under the lock.
    taken.swap(messages_);
    return taken;
}

bool NativeInbox::empty() const {
    std::lock_guard lock(mutex_);
    return messages_.empty();
}

}  // namespace engine
