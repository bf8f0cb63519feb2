/*
 * Converts a field's status to and from JSON, with the shared base members listed ahead of its
 * own, and makes separate copies of it.
 */
#include "protocol/records/FieldStatu.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    mapBuildStatuFields(record, map);
    map("crop_index", record.crop_index);
    map("status", record.status);
    map("plant_time", record.plant_time);
};

}  // namespace

void to_json(Json& j, const FieldStatu& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, FieldStatu& record) {
    readFields(j, record, fields);
}

std::shared_ptr<FieldStatu> FieldStatu::clone() const {
    // Copied as a FieldStatu, so the base members and the field's own both carry over.
    return std::make_shared<FieldStatu>(*this);
}

}  // namespace protocol
