#pragma once
// What the player sees of a failed call: the network toast, the server's message, or the end of the
// login on 401. Runs after the caller's own callback.
#include <optional>

#include "game/net/NetError.h"

namespace game {

// What the player reads for every failure below the server's envelope.
inline constexpr const char* kNetworkToast = "网络异常，请检查您的网络设置";

class ApiErrorReaction {
  public:
    static void handle(const std::optional<NetError>& error);

    ApiErrorReaction() = delete;
};

}  // namespace game
