#pragma once

#include <string_view>
#include <vector>

#include "protocol/Json.h"

namespace protocol {

// Where and how often bless bags are placed.
struct BlessBagConfig {
    static constexpr std::string_view recordName = "BlessBagConfig";

    std::vector<int> pos;  // Places where bless bags may appear, at most one bag per entry.
    int interval = 0;      // Minutes between bless bags.
};

void to_json(Json& j, const BlessBagConfig& record);
void from_json(const Json& j, BlessBagConfig& record);

}  // namespace protocol
