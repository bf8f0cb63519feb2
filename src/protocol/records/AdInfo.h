#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// Advertising settings of the configuration; shared, the advertising code keeps the object.
struct AdInfo {
    static constexpr std::string_view recordName = "AdInfo";

    std::string video_ad;       // Unit id of the rewarded video.
    std::string insert_screen;  // Unit id of the interstitial.
    bool after_video = false;   // Show an interstitial after a rewarded video.
    float insert_interval = 0;  // Seconds between timed interstitials.
    float ecpm = 0;             // The first cash-out's eCPM until a loaded video reports its own.
};

using AdInfoPtr = std::shared_ptr<AdInfo>;

void to_json(Json& j, const AdInfo& record);
void from_json(const Json& j, AdInfo& record);

}  // namespace protocol
