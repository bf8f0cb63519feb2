#pragma once
// The server operations several screens share, each with its own handling of the answer on top of the
// common error reaction.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/net/GameRequests.h"
#include "game/net/RewardAdInfo.h"
#include "protocol/records/ADEventType.h"
#include "protocol/records/CountType.h"
#include "protocol/records/DateDiffTime.h"
#include "protocol/records/DrawCashType.h"
#include "protocol/records/DrawSloganItem.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/PlantStatu.h"
#include "protocol/records/ShelfStatu.h"
#include "protocol/records/UpgradeInfo.h"
#include "protocol/records/UserAgreement.h"

namespace game {

class NetworkManager;
class BaseApiModel;
// The advertising kinds of the native layer; only passed through here.
enum class ADType : int;

class NetworkExtension {
  public:
    // False while a customer payment is in flight (the market's rolePay).
    static bool canPay;
    // The version information of the last audit-status answer.
    static protocol::UpgradeInfo upgradeInfo;

    // What the operations ask of the native layer, installed by whoever wires the platform in; until
    // then nothing happens.
    struct PlatformCalls {
        std::function<void()> loadRewardedVideo;  // load the next rewarded video
        std::function<void()> realNameInit;       // start the native real-name verification
    };
    static PlatformCalls& platformCalls();

    // Installed by the advertising module (the rewarded-video slot) and the market (shelf redraws).
    static RewardAdAccess& rewardAdAccess();
    // Where the shelves of an answer go. The market is asked when such a request is sent (it keeps
    // track of what is on its way) and hears the answer exactly once, with no shelves for a failure.
    using ShelvesArrived = std::function<void(const std::vector<protocol::ShelfStatuPtr>& shelves)>;
    static std::function<ShelvesArrived()>& shelvesAsked();

    static void drawFirst(NetworkManager* manager, const std::string& ecpmStr,
                          std::function<void(bool)> callback);
    // One cash-out at a time for the whole client: the cash-out pages and the main screen's automatic
    // red-packet withdrawal share this guard, so a double tap or a redraw never asks for a step twice.
    // False (and no request) while one is in flight. The amount is sent as whole fen.
    static bool drawCash(NetworkManager* manager, protocol::DrawCashType type, std::int64_t amountCents,
                         std::function<void(std::optional<protocol::GamePartInfo>)> callback);
    static bool drawCashInFlight();
    static void userUpdate(NetworkManager* manager, protocol::ADEventType type, int money,
                           std::function<void(const protocol::GamePartInfo&)> finished);
    static void showAutoSaleInfo(NetworkManager* manager, const protocol::DateDiffTime& timeSpan);
    static void videoPlayFinished(NetworkManager* manager, protocol::ADEventType eventType,
                                  std::function<void()> callback);
    static void refreshRewardAd(NetworkManager* manager, ADType type);
    static void countAdd(NetworkManager* manager, protocol::CountType type, int count,
                         std::function<void(protocol::GamePartInfoPtr)> callback);
    // The answer handling of countAdd, for callers that queue the request themselves (the market):
    // the offer counts drop after the server's success, then `callback` gets the user.
    static ApiCallback<protocol::NormalResult> countAddAnswer(
        protocol::CountType type, std::function<void(protocol::GamePartInfoPtr)> callback);
    static void loadUserAgreement(NetworkManager* manager,
                                  std::function<void(protocol::UserAgreementPtr)> callback);
    static void checkAppAuditStatu(NetworkManager* manager);
    static void showYuanbaoTip(NetworkManager* manager, int type,
                               std::function<void(const std::string&)> callback);
    static void configEnv();

    // The event a finished video is reported under: the unlock variants count as their build kin.
    static int reportedVideoEvent(protocol::ADEventType eventType);

    NetworkExtension() = delete;

  private:
    // The request while the queue holds it: a queue emptied by a logout ends the wait as well.
    static std::weak_ptr<BaseApiModel> drawCashRequest;
};

}  // namespace game
