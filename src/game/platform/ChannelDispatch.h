#pragma once
// Every native answer lands here (through Global.channelCallback): it is decoded, applied to the game
// and handed to the one-shot callback of its channel type. Nothing escapes: a message that cannot be
// handled is logged and reported to the crash reporter.
#include <cstdint>
#include <functional>
#include <string>

#include "game/platform/AppInfo.h"
#include "game/platform/ChannelRespModel.h"
#include "protocol/records/DateDiffTime.h"

namespace game {

class Global;

class ChannelDispatch {
  public:
    // What other modules plug in: advertising events, analytics, the status-bar height and the request
    // layer (the server environment, the register answer's follow-ups, the takings while away, and
    // the device information after every message).
    struct Hooks {
        std::function<void(Global&, const ChannelRespModel&)> adEvent;  // reward, interstitial, load start
        std::function<void(const std::string& event, std::int64_t time)> analytics;
        std::function<std::int64_t()> launchTime;
        std::function<void(int height)> statusBarHeight;
        std::function<void(bool useDev)> serverEnvironment;  // true: the test servers
        std::function<void()> registered;                    // the stored environment and the audit check
        std::function<void(const protocol::DateDiffTime& away)> showAutoSale;
        std::function<void(const AppInfo& info)> appInfoChanged;
    };
    static Hooks& hooks();

    static void channelCallback(Global& global, const std::string& jsonContent);
    // Hands the device information as it stands now to whoever listens (the request layer).
    static void publishAppInfo();

    ChannelDispatch() = delete;

  private:
    // False when the handling stops before the one-shot callback.
    static bool apply(Global& global, const ChannelRespModel& model);
};

}  // namespace game
