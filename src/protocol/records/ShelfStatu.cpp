/*
 * Maps a shelf to and from one flat JSON object, base members first.
 */
#include "protocol/records/ShelfStatu.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    mapBuildStatuFields(record, map);
    // A null entry throws here; only lists of records replace it with a default.
    map("crops", record.crops);
};

}  // namespace

void to_json(Json& j, const ShelfStatu& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, ShelfStatu& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
