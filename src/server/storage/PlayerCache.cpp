#include "server/storage/PlayerCache.h"

#include <utility>

namespace server {

std::optional<PlayerState> PlayerCache::find(std::int64_t mid, std::int64_t version) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(mid);
    if (it == entries_.end() || it->second.version != version) return std::nullopt;
    return it->second.state;
}

void PlayerCache::put(std::int64_t mid, std::int64_t version, PlayerState state) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(mid);
    if (it != entries_.end()) {
        if (it->second.version <= version) it->second = Entry{version, std::move(state)};
        return;
    }
    // Full: any resident player makes room; the one evicted is parsed again on its next request.
    if (entries_.size() >= capacity_ && !entries_.empty()) entries_.erase(entries_.begin());
    entries_.emplace(mid, Entry{version, std::move(state)});
}

void PlayerCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace server
