/*
 * Converts the player record to JSON and back through one key list, and lets a partial update
 * refresh the balances of a record already in use.
 */
#include "protocol/records/UserModel.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("nick", record.nick);
    map("mid", record.mid);
    map("role", record.role);
    map("image", record.image);
    map("level", record.level);
    map("token", record.token);
    map("status", record.status);
    map("red_packet", record.red_packet);
    map("yuanbao", record.yuanbao);
    map("money", record.money);
    map("satisfaction", record.satisfaction);
    map("invite_amount", record.invite_amount);
    map("invite_code", record.invite_code);
    map("invite_mid", record.invite_mid);
    map("share_url", record.share_url);
    map("recommend", record.recommend);
    map("time", record.time);
    map("channel", record.channel);
    map("first_login", record.first_login);
    // Unlike the other keys this one is in camel case; it must stay so to match the wire.
    map("gameInfos", record.gameInfos);
};

}  // namespace

void to_json(Json& j, const UserModel& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, UserModel& record) {
    readFields(j, record, fields);
}

// Each of the five values is assigned without a check, so a zero in the update replaces the old
// value instead of meaning "unchanged".
void UserModel::configNewData(const GamePartInfo& partInfo) {
    red_packet = partInfo.red_packet;
    yuanbao = partInfo.yuanbao;
    money = partInfo.money;
    satisfaction = partInfo.satisfaction;
    level = partInfo.level;
}

}  // namespace protocol
