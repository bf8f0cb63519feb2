#pragma once
// The `code` of every advertising message of the mediation layer.
namespace game {

enum class AdInteractionResult : int {
    AdPlayError = -4,
    AdShowFail = -3,
    AdLoadFail = -2,
    AdParamError = -1,
    AdLoaded = 0,
    AdCached = 1,
    AdShowSuccess = 2,
    AdClicked = 3,
    AdClosed = 4,
    AdPlayComplete = 5,
    AdVerify = 6,
    AdSkipped = 7,
    AdOpend = 8,
    AdLeftApplication = 9,
    AdPreparing = 10,
};

}  // namespace game
