/*
 * Converts one exchange step to JSON and back; the short keys are the wire names and have to stay
 * exactly as they are.
 */
#include "protocol/records/YuanbaoRate.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("stf", record.stf);
    map("yb", record.yb);
    map("wd", record.wd);
};

}  // namespace

void to_json(Json& j, const YuanbaoRate& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, YuanbaoRate& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
