#pragma once
// Every native answer lands here (through Global.channelCallback): it is decoded, applied to the game
// and handed to the one-shot callback of its channel type. Nothing escapes: a message that cannot be
// handled is logged and reported to the crash reporter.
#include <cstdint>
#include <functional>
#include <string>

#include "game/platform/ChannelRespModel.h"

namespace game {

class Global;

class ChannelDispatch {
  public:
    // What other modules plug in: advertising events, analytics and the status-bar height.
    struct Hooks {
        std::function<void(Global&, const ChannelRespModel&)> adEvent;  // reward, interstitial, load start
        std::function<void(const std::string& event, std::int64_t time)> analytics;
        std::function<std::int64_t()> launchTime;
        std::function<void(int height)> statusBarHeight;
    };
    static Hooks& hooks();

    static void channelCallback(Global& global, const std::string& jsonContent);

    ChannelDispatch() = delete;

  private:
    // False when the handling stops before the one-shot callback.
    static bool apply(Global& global, const ChannelRespModel& model);
};

}  // namespace game
