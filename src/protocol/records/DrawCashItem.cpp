/*
 * Converts a cash-out step to and from JSON; the conditions and the already-cashed-out flag travel
 * in the same object, so reading a step also brings its state.
 */
#include "protocol/records/DrawCashItem.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("amount", record.amount);
    map("stf", record.stf);
    map("lvl", record.lvl);
    map("lgd", record.lgd);
    map("withdraw", record.withdraw);
};

}  // namespace

void to_json(Json& j, const DrawCashItem& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, DrawCashItem& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
