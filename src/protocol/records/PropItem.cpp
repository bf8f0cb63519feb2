/*
 * Maps a catalogue group to and from JSON.
 */
#include "protocol/records/PropItem.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("title", record.title);
    // Order matters: a null entry is read as a default record, which keeps the positions after it.
    map("items", record.items);
};

}  // namespace

void to_json(Json& j, const PropItem& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, PropItem& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
