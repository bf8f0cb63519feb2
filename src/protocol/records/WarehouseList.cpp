/*
 * Converts the stock list to JSON and back; the total is read from its own key and not summed from
 * the rows here.
 */
#include "protocol/records/WarehouseList.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("items", record.items);
    map("total_weight", record.total_weight);
};

}  // namespace

void to_json(Json& j, const WarehouseList& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, WarehouseList& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
