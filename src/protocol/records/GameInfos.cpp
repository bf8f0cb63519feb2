/*
 * Lists the JSON members of the player state once and runs that list in both directions, so a name
 * changed here changes reading and writing together.
 */
#include "protocol/records/GameInfos.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("facility", record.facility);
    // A null pointer in this list is skipped on writing: with entry 1 missing, entry 2 comes back
    // at index 1.
    map("shelf", record.shelf);
    map("field", record.field);
    map("crop", record.crop);
    map("total_customer", record.total_customer);
    map("total_call_customer", record.total_call_customer);
    map("total_ad", record.total_ad);
    map("auto_cash_times", record.auto_cash_times);
    map("ripe_soon_times", record.ripe_soon_times);
    map("total_money", record.total_money);
    map("total_login_day", record.total_login_day);
    map("red_packet", record.red_packet);
    map("time", record.time);
};

}  // namespace

void to_json(Json& j, const GameInfos& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, GameInfos& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
