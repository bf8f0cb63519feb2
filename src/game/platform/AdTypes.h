#pragma once
// Advertising kinds and orientation as the native mediation layer numbers them.
namespace game {

enum class ADType : int {
    splash = 0,
    custom_interstitial = 2,
    banner = 3,
    rewarded_video_ad = 4,
};

enum class ADOrientation : int {
    VERTICAL = 1,
    HORIZONTAL = 2,
};

}  // namespace game
