/*
 * Converts the call-customer allowances to and from JSON through one generic lambda, whose deduced
 * record type fits both the const record written and the mutable one read.
 */
#include "protocol/records/CallCustomer.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("free_count", record.free_count);
    map("video_once_count", record.video_once_count);
    map("video_count", record.video_count);
};

}  // namespace

void to_json(Json& j, const CallCustomer& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, CallCustomer& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
