/*
 * Converts one banner line to and from JSON; the picture is carried as its URL string, not as
 * image data.
 */
#include "protocol/records/DrawSloganItem.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("url", record.url);
    map("text", record.text);
};

}  // namespace

void to_json(Json& j, const DrawSloganItem& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, DrawSloganItem& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
