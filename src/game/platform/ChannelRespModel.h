#pragma once
// The message of every native answer.
#include <string>
#include <string_view>

#include "game/platform/PlatformChannelType.h"
#include "protocol/Json.h"

namespace game {

struct ChannelRespModel {
    static constexpr std::string_view recordName = "ChannelRespModel";

    int code = 0;      // result code; an AdInteractionResult for advertising messages
    std::string data;  // payload, often JSON itself
    std::string msg;
    PlatformChannelType type{};
    int eventType = 0;  // the ADEventType of advertising messages, the direction of foreground reports

    ChannelRespModel() = default;
    ChannelRespModel(int code, std::string data, std::string msg, PlatformChannelType type, int eventType)
        : code(code), data(std::move(data)), msg(std::move(msg)), type(type), eventType(eventType) {}
};

void to_json(protocol::Json& j, const ChannelRespModel& record);
void from_json(const protocol::Json& j, ChannelRespModel& record);

}  // namespace game
