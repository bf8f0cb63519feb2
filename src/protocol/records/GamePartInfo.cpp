/*
 * Converts an operation's answer to and from JSON; writing emits each listed member, zeros
 * included, while reading leaves a field alone when its member is absent.
 */
#include "protocol/records/GamePartInfo.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("red_packet", record.red_packet);
    map("yuanbao", record.yuanbao);
    map("money", record.money);
    map("unlock_money", record.unlock_money);
    map("satisfaction", record.satisfaction);
    map("level", record.level);
    // An empty vector is written as `[]`, not left out.
    map("shelf", record.shelf);
    map("time", record.time);
};

}  // namespace

void to_json(Json& j, const GamePartInfo& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, GamePartInfo& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
