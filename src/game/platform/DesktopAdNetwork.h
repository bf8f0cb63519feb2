#pragma once
// The mediation SDK and the ad network of desktop builds, where the phone's SDK does not exist. It
// answers the load and show calls with the messages the SDK sends, in the same order: a load is
// filled by a test ad source with an eCPM (or fails, when the settings ask for it); a show plays the
// desktop ad player over the game, and a rewarded play watched to the end is reported to the game
// server before the SDK's verification goes to the game.
//
// Client settings: "desktop_ad_seconds" (length of a play, default 5), "desktop_ad_outcome" ("watch",
// "skip" or "error": what happens when nobody is at the window), "desktop_ad_load" ("fail" makes every
// load fail), "ad_network_callback_url" and "ad_network_callback_key" (where and how the network
// reports plays), "test_video_ad_id" and "test_insert_ad_id" (the test ad sources).
#include <map>
#include <string>
#include <vector>

#include "engine/http/HttpRequest.h"
#include "engine/native/NativeActivity.h"
#include "game/platform/DesktopAdPlay.h"

namespace game {

class DesktopAdNetwork {
  public:
    explicit DesktopAdNetwork(bool interactive) : interactive_(interactive) {}

    // True when the call was an advertising call it answered.
    bool handle(const std::string& method, const std::vector<engine::NativeArg>& args);

    // The report of a completed play, signed with the network's callback key.
    static engine::HttpRequestSpec callbackRequest(const DesktopAdPlay& play, const std::string& transId,
                                                   std::int64_t nowMs);

  private:
    struct Filled {
        std::string unitId;
        std::string userId;
        std::string ritId;
    };
    void load(const std::vector<engine::NativeArg>& args);
    void show(const std::vector<engine::NativeArg>& args);

    bool interactive_;
    std::map<int, Filled> filled_;  // by ADType: the ad a load prepared, used up by the show
};

}  // namespace game
