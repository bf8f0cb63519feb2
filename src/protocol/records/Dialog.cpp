/*
 * Converts speech settings to and from JSON. Each of the five line lists has its own key, so a
 * further situation needs both a new member and a new entry here.
 */
#include "protocol/records/Dialog.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("per", record.per);
    map("show_time", record.show_time);
    map("case1", record.case1);
    map("case2", record.case2);
    map("case3", record.case3);
    map("case4", record.case4);
    map("case5", record.case5);
};

}  // namespace

void to_json(Json& j, const Dialog& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, Dialog& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
