/*
 * Converts the slogan list to and from JSON, keeping the lines and the server time they belong to
 * in one object.
 */
#include "protocol/records/DrawSlogan.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("items", record.items);
    map("time", record.time);
};

}  // namespace

void to_json(Json& j, const DrawSlogan& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, DrawSlogan& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
