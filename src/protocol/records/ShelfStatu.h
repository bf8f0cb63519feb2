#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/BuildStatu.h"
#include "protocol/records/ShelfCrop.h"

namespace protocol {

// The status of one shelf.
struct ShelfStatu : BuildStatu {
    static constexpr std::string_view recordName = "ShelfStatu";

    // One entry per slot in slot order: the crop id laid out there, negative when empty.
    std::vector<int> crops;
    // Client-side, built from `crops` by the market; never read from or written to JSON.
    std::vector<ShelfCropPtr> shelfCrops;
};

using ShelfStatuPtr = std::shared_ptr<ShelfStatu>;

void to_json(Json& j, const ShelfStatu& record);
void from_json(const Json& j, ShelfStatu& record);

}  // namespace protocol
