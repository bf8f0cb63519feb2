/*
 * Converts one stock row to JSON and back; the crop id travels as a plain integer and is not
 * checked against known crops here.
 */
#include "protocol/records/WarehouseItemModel.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("crop_type", record.crop_type);
    map("weight", record.weight);
};

}  // namespace

void to_json(Json& j, const WarehouseItemModel& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, WarehouseItemModel& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
