#pragma once

#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// One line of the main screen's scrolling slogan banner.
struct DrawSloganItem {
    static constexpr std::string_view recordName = "DrawSloganItem";

    std::string url;  // Picture.
    std::string text;
};

void to_json(Json& j, const DrawSloganItem& record);
void from_json(const Json& j, DrawSloganItem& record);

}  // namespace protocol
