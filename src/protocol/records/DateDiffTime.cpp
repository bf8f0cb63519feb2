/*
 * Converts the native layer's time report to and from JSON. The time member is mapped as 64 bits
 * because present-day milliseconds since 1970 do not fit in 32.
 */
#include "protocol/records/DateDiffTime.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("days", record.days);
    map("hours", record.hours);
    map("minutes", record.minutes);
    map("seconds", record.seconds);
    map("time", record.time);
};

}  // namespace

void to_json(Json& j, const DateDiffTime& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, DateDiffTime& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
