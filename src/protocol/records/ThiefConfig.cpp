/*
 * Converts the thief settings to JSON and back by key; the two pick bounds pass through as they
 * are, without being compared with each other here.
 */
#include "protocol/records/ThiefConfig.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("interval", record.interval);
    map("pick_crop_max", record.pick_crop_max);
    map("pick_crop_min", record.pick_crop_min);
};

}  // namespace

void to_json(Json& j, const ThiefConfig& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, ThiefConfig& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
