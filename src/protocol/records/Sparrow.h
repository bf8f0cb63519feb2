#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// When sparrows appear over the fields.
struct Sparrow {
    static constexpr std::string_view recordName = "Sparrow";

    int ripe_count = 0;  // Crops that must ripen before a sparrow comes.
    int max_count = 0;   // Most fields with sparrows at a time.
};

void to_json(Json& j, const Sparrow& record);
void from_json(const Json& j, Sparrow& record);

}  // namespace protocol
