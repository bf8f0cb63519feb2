#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "protocol/Json.h"
#include "protocol/records/BuildStatu.h"
#include "protocol/records/PlantStatu.h"

namespace protocol {

// The status of one field.
struct FieldStatu : BuildStatu {
    static constexpr std::string_view recordName = "FieldStatu";

    int crop_index = 0;  // Crop id growing or grown there.
    PlantStatu status{};
    std::int64_t plant_time = 0;  // Server time of planting.

    // A separate copy, so a field's state can be changed ahead of the server's answer and restored.
    std::shared_ptr<FieldStatu> clone() const;
};

using FieldStatuPtr = std::shared_ptr<FieldStatu>;

void to_json(Json& j, const FieldStatu& record);
void from_json(const Json& j, FieldStatu& record);

}  // namespace protocol
