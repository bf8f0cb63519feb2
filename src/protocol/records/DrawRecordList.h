/*
 * Declares the list of past cash-outs and its JSON conversions; records are held by value, so
 * copying the list copies them too.
 */
#pragma once

#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/DrawRecordItem.h"

namespace protocol {

// The cash-out record list.
struct DrawRecordList {
    static constexpr std::string_view recordName = "DrawRecordList";

    std::vector<DrawRecordItem> items;
};

void to_json(Json& j, const DrawRecordList& record);
void from_json(const Json& j, DrawRecordList& record);

}  // namespace protocol
