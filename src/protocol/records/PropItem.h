#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/Facility.h"

namespace protocol {

// One group of the catalogue: the variants of a facility kind, of one field or of one shelf.
struct PropItem {
    static constexpr std::string_view recordName = "PropItem";

    std::string title;               // The group's heading in the build menu.
    std::vector<FacilityPtr> items;  // The variants; each variant's id is its position.
};

void to_json(Json& j, const PropItem& record);
void from_json(const Json& j, PropItem& record);

}  // namespace protocol
