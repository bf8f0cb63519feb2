#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "server/game/PlayerState.h"

namespace server {

// Parsed player states by id, each with the stored row's version, so a request only reads the version
// and copies the state instead of parsing the stored text again. Only committed states enter it; a
// version that differs from the stored one (another process changed the player) is a miss. Shared by
// every connection of a process.
class PlayerCache {
  public:
    explicit PlayerCache(std::size_t capacity = 50000) : capacity_(capacity) {}

    std::optional<PlayerState> find(std::int64_t mid, std::int64_t version) const;
    void put(std::int64_t mid, std::int64_t version, PlayerState state);
    void clear();

  private:
    struct Entry {
        std::int64_t version = 0;
        PlayerState state;
    };

    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::unordered_map<std::int64_t, Entry> entries_;
};

}  // namespace server
