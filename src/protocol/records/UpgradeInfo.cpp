/*
 * Converts the version details to JSON and back through one key list; the quoted keys are the wire
 * names, so renaming a struct member must leave the text in quotes alone.
 */
#include "protocol/records/UpgradeInfo.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("download_url", record.download_url);
    map("update_time", record.update_time);
    map("os_type", record.os_type);
    map("version", record.version);
    map("log", record.log);
    map("check", record.check);
    map("need_real_name", record.need_real_name);
};

}  // namespace

void to_json(Json& j, const UpgradeInfo& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, UpgradeInfo& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
