#pragma once
// One operation and its parameters. The parameters keep insertion order: the body and its signature
// are the exact JSON text of this object.
#include <optional>

#include "protocol/Json.h"
#include "protocol/wire/ApiType.h"

namespace game {

struct GameApi {
    protocol::ApiType apiType{};
    protocol::Json paramDict = protocol::Json::object();

    GameApi() = default;
    // An absent or null dictionary becomes an empty one, so every request has a body.
    explicit GameApi(protocol::ApiType apiType, std::optional<protocol::Json> requestParam = std::nullopt)
        : apiType(apiType) {
        if (requestParam && requestParam->is_object()) paramDict = std::move(*requestParam);
    }
};

}  // namespace game
