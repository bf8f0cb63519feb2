/*
 * Converts AdInfo to and from JSON, with both directions driven by a single list of keys.
 */
#include "protocol/records/AdInfo.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

// A member left out here would be neither written nor read; renaming a key changes both
// directions.
constexpr auto fields = [](auto& record, auto& map) {
    map("video_ad", record.video_ad);
    map("insert_screen", record.insert_screen);
    map("after_video", record.after_video);
    map("insert_interval", record.insert_interval);
    map("ecpm", record.ecpm);
};

}  // namespace

void to_json(Json& j, const AdInfo& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, AdInfo& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
