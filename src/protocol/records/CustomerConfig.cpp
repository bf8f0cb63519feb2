/*
 * Converts the customer picking bounds to and from JSON. The quoted keys are independent of the
 * member names, so renaming a member must leave its key alone to keep the format.
 */
#include "protocol/records/CustomerConfig.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("pick_crop_max", record.pick_crop_max);
    map("pick_crop_min", record.pick_crop_min);
    map("pick_per_shelf_max", record.pick_per_shelf_max);
    map("pick_per_shelf_min", record.pick_per_shelf_min);
};

}  // namespace

void to_json(Json& j, const CustomerConfig& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, CustomerConfig& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
