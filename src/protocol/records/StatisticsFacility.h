#pragma once

#include <string_view>
#include <utility>

#include "protocol/Json.h"
#include "protocol/records/Facility.h"
#include "protocol/records/UnlockFrom.h"

namespace protocol {

// The argument the facility unlock panel is opened with; `from` picks the analytics names it reports.
struct StatisticsFacility {
    static constexpr std::string_view recordName = "StatisticsFacility";

    UnlockFrom from{};
    FacilityPtr prop;

    StatisticsFacility() = default;
    StatisticsFacility(UnlockFrom from, FacilityPtr prop) : from(from), prop(std::move(prop)) {}
};

void to_json(Json& j, const StatisticsFacility& record);
void from_json(const Json& j, StatisticsFacility& record);

}  // namespace protocol
