#pragma once
// Rewarded videos and interstitials: the two slots of the global controller, the loading and showing
// calls to the mediation layer, and the handling of its messages. A rewarded video pays only when the
// mediation layer verified the play before it closed; the verification is used up by that close, and
// the server pays only what the ad network reported to it.
#include <string>

#include "game/platform/AdTypes.h"
#include "game/platform/ChannelRespModel.h"
#include "protocol/records/ADEventType.h"

namespace game {

class Global;
class AdModel;

class Advertising {
  public:
    // Plugs advertising into the global controller, the native bridge and the reward operations.
    static void install();

    static void startADInitLoad(Global& global);
    static void showRewardVideo(Global& global, protocol::ADEventType eventType, int money);
    static void showInterstitial(Global& global, protocol::ADEventType type);
    static void LoadGMoreAd(ADType type);
    static void ShowGMoreAd(ADType type, protocol::ADEventType eventType, bool loadInterstitial, int money);
    // A message of type LoadShowRewardAd, LoadShowIntersfullAd or TrickAdLoadStart.
    static void onAdMessage(Global& global, const ChannelRespModel& model);

    // Texts the player sees (native toasts).
    static constexpr const char* kPreparingToast = "视频准备中，请稍后再试";
    static constexpr const char* kPlayErrorToast = "视频播放异常，请重试";
    static constexpr const char* kSkippedToast = "跳过视频，不能获得奖励";

    Advertising() = delete;

  private:
    static void onRewardMessage(Global& global, const ChannelRespModel& model);
    static void onRewardClosed(Global& global, const ChannelRespModel& model);
    static void onInterstitialMessage(Global& global, const ChannelRespModel& model);
};

}  // namespace game
