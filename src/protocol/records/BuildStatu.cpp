/*
 * Converts a BuildStatu to and from JSON through the shared base field list, and orders statuses
 * by index alone.
 */
#include "protocol/records/BuildStatu.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) { mapBuildStatuFields(record, map); };

}  // namespace

void to_json(Json& j, const BuildStatu& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, BuildStatu& record) {
    readFields(j, record, fields);
}

int BuildStatu::CompareTo(const BuildStatu& other) const {
    // Compared instead of subtracted, so indexes far apart cannot overflow.
    if (index != other.index) return index < other.index ? -1 : 1;
    return 0;
}

}  // namespace protocol
