/*
 * Turns game operations that several screens need into queued requests and applies their answers
 * to the client's state. A typical call builds a model through GameRequests with a lambda for the
 * answer and passes it to send, which puts it on the manager's queue; the lambda runs later, from
 * the manager's update. Answers are tested for an error or a missing response before their data is
 * read. State shared between calls is static: the version information, the cash-out in flight and
 * the hooks that other modules install, which are checked before use because they may be unset.
 */
#include "game/net/NetworkExtension.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/data/GameUtil.h"
#include "game/data/NumberText.h"
#include "game/data/StoreKeys.h"
#include "game/frame/GameAsset.h"
#include "game/frame/Global.h"
#include "game/frame/PageHandlers.h"
#include "game/net/AutoSaleInfo.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "protocol/records/GameInfos.h"

namespace game {

bool NetworkExtension::canPay = true;
protocol::UpgradeInfo NetworkExtension::upgradeInfo;

namespace {

// Every operation goes into the queue of the manager it was given; false when there is none.
bool send(NetworkManager* manager, std::shared_ptr<BaseApiModel> model) {
    // Without a manager the model is dropped and its answer callback does not run, so a caller
    // that owes someone an answer must look at the result. True means queued, not answered.
    if (!manager) {
        engine::logWarn("request " + model->requestPath() + " dropped: no request queue");
        return false;
    }
    manager->addRequest(std::move(model));
    return true;
}

void refreshMain(const protocol::GamePartInfo& info) {
    if (Global* global = Global::instance()) global->refreshGameMainUserInfo({0, 0, 0}, true, info);
}

const std::string& deviceId() {
    return NetworkManager::deviceInfo().device_id;
}

}  // namespace

NetworkExtension::PlatformCalls& NetworkExtension::platformCalls() {
    // A function-local static is built on first use, so a module can install its hooks whatever
    // the order in which static objects are set up.
    static PlatformCalls calls;
    return calls;
}

RewardAdAccess& NetworkExtension::rewardAdAccess() {
    static RewardAdAccess access;
    return access;
}

std::function<NetworkExtension::ShelvesArrived()>& NetworkExtension::shelvesAsked() {
    static std::function<ShelvesArrived()> hook;
    return hook;
}

void NetworkExtension::drawFirst(NetworkManager* manager, const std::string& ecpmStr,
                                 std::function<void(bool)> callback) {
    auto report = [callback](bool paid) {
        if (callback) callback(paid);
    };
    // A stored value above zero marks the first draw as done. It is written only after a
    // successful answer, so a failed request leaves the draw open for a later call.
    if (GameUtil::getPrefsValue<float>(StoreKeys::firstDrawEcpm, 0.f) > 0) {
        report(false);
        return;
    }
    const float ecpm = NumberText::toFloat(ecpmStr);
    // Values under 0.1 are turned down without a request, which also means that whatever is stored
    // below is above zero and satisfies the check above.
    if (ecpm < 0.1f) {
        report(false);
        return;
    }
    send(manager, GameRequests::drawFirst(ecpm, [report, ecpm](auto response, auto error) {
             if (error || !response) {
                 report(false);
                 return;
             }
             GameUtil::savePrefsValue<float>(StoreKeys::firstDrawEcpm, ecpm);
             // The draw counts as used even when the answer carries no money; the caller then
             // hears false.
             report(response->data.withdraw_value > 0);
         }));
}

std::weak_ptr<BaseApiModel> NetworkExtension::drawCashRequest;

bool NetworkExtension::drawCashInFlight() {
    // The weak pointer expires once the last owner lets the model go, so a request that is dropped
    // unanswered does not block later cash-outs.
    return !drawCashRequest.expired();
}

bool NetworkExtension::drawCash(NetworkManager* manager, protocol::DrawCashType type,
                                std::int64_t amountCents,
                                std::function<void(std::optional<protocol::GamePartInfo>)> callback) {
    if (drawCashInFlight()) {
        engine::logInfo("cash-out already in flight; request not sent");
        return false;
    }
    // The division is done in double and narrowed once at the end: 1250 becomes 12.5.
    const float amount = static_cast<float>(static_cast<double>(amountCents) / 100.0);
    auto request = GameRequests::drawCashAdd(amount, type, [callback](auto response, auto error) {
        // The manager still holds the model while it is being answered, so expiry alone would come
        // too late. Resetting before the callback lets the callback start the next cash-out.
        drawCashRequest.reset();
        if (!callback) return;
        if (error || !response)
            callback(std::nullopt);
        else
            callback(response->data);
    });
    if (!send(manager, request)) return false;
    // Recorded only once the request is queued, so a request dropped for lack of a manager leaves
    // the guard open. The answer cannot overtake this line, since addRequest only queues the model
    // or starts a delayed routine.
    drawCashRequest = request;
    return true;
}

void NetworkExtension::userUpdate(NetworkManager* manager, protocol::ADEventType type, int money,
                                  std::function<void(const protocol::GamePartInfo&)> finished) {
    send(manager, GameRequests::userUpdate(type, money, [finished](auto response, auto error) {
             if (error || !response) return;
             // The caller's handler runs before the main screen is refreshed, so what it changes
             // is in place by then. A failure reaches neither of them.
             if (finished) finished(response->data);
             refreshMain(response->data);
         }));
}

void NetworkExtension::showAutoSaleInfo(NetworkManager* manager, const protocol::DateDiffTime& timeSpan) {
    // The sale empties slots: the market hears of it when it is sent and of its answer once, whatever the
    // answer is. Only a sale that sold something rebuilds the shelves.
    const ShelvesArrived arrived = shelvesAsked() ? shelvesAsked()() : ShelvesArrived{};
    const bool sent = send(
        manager, GameRequests::autoSell(deviceId(), [timeSpan, arrived](auto response, auto error) {
            // A successful answer with an empty item list counts as no sale: the market gets an
            // empty shelf list and no page opens.
            const bool sold = !error && response && !response->data.items.empty();
            if (arrived) arrived(sold ? response->data.shelf : std::vector<protocol::ShelfStatuPtr>{});
            if (!sold) return;
            Global* global = Global::instance();
            engine::Node* canvas = global ? global->mainCanvasTrans.get() : nullptr;
            if (!canvas) {
                engine::logWarn("automatic sale answered with no main screen to show it on");
                return;
            }
            const std::string name(gameAssetName(GameAsset::AlertAutoSaleInfo));
            // The page is looked up by the name given to it after spawning, so a later sale reuses
            // the open page and only configures it anew instead of stacking a second one.
            engine::Node* page = canvas->findChild(name);
            if (!page) {
                engine::Engine& engine = engine::Engine::current();
                page = engine.assets().spawn(assetPath(GameAsset::AlertAutoSaleInfo), engine.scene(), canvas);
                if (!page) return;
                page->setName(name);
            }
            PageHandlers::instance().configure(GameAsset::AlertAutoSaleInfo, *page,
                                               AutoSaleInfo{response->data, timeSpan}, {});
        }));
    // With no queue the answer lambda never runs, so the market is released here. This and the
    // call in the lambda exclude each other, which keeps it to one notice per sale.
    if (!sent && arrived) arrived({});
}

int NetworkExtension::reportedVideoEvent(protocol::ADEventType eventType) {
    switch (eventType) {
        // Both variants go out under GetMoreMoney's number. SupplyMoneyUnlock goes out as
        // SupplyMoneyBuild, which itself passes unchanged through the default branch.
        case protocol::ADEventType::GetMoreMoneyUnlock:
        case protocol::ADEventType::GetMoreMoneyBuild:
            return static_cast<int>(protocol::ADEventType::GetMoreMoney);
        case protocol::ADEventType::SupplyMoneyUnlock:
            return static_cast<int>(protocol::ADEventType::SupplyMoneyBuild);
        default:
            return static_cast<int>(eventType);
    }
}

void NetworkExtension::videoPlayFinished(NetworkManager* manager, protocol::ADEventType eventType,
                                         std::function<void()> callback) {
    // The ad's details are read when the video ends, not when the answer arrives. With no reader
    // installed, the report still goes out with default details.
    const RewardAdInfo ad = rewardAdAccess().read ? rewardAdAccess().read() : RewardAdInfo{};
    engine::logDebug("激励视频奖励发放 uid：" + ad.uid + ",ecpm：" + ad.ecpm + ",ritId：" + ad.ritId + "," +
                     std::to_string(static_cast<int>(eventType)));
    const float ecpm = NumberText::toFloat(ad.ecpm);
    send(manager,
         GameRequests::videoFinished(ad.unitId, ad.ritId, ecpm, ad.rewardMoney, reportedVideoEvent(eventType),
                                     ad.transId, [callback](auto response, auto error) {
                                         if (error || !response) return;
                                         // Runs only after the server has accepted the report, and
                                         // before the main screen is refreshed.
                                         if (callback) callback();
                                         refreshMain(response->data);
                                     }));
}

void NetworkExtension::refreshRewardAd(NetworkManager* manager, ADType) {
    const RewardAdInfo ad = rewardAdAccess().read ? rewardAdAccess().read() : RewardAdInfo{};
    send(manager, GameRequests::changeAdID(ad.unitId, ad.ritId, NumberText::toFloat(ad.ecpm),
                                           [](auto response, auto error) {
                                               // The unit id is replaced only on success, but the
                                               // next video is loaded after a failure too. The id
                                               // is set first, so that a load which reads it finds
                                               // the new one.
                                               if (!error && response && rewardAdAccess().setUnitId)
                                                   rewardAdAccess().setUnitId(response->data.video_ad);
                                               if (platformCalls().loadRewardedVideo)
                                                   platformCalls().loadRewardedVideo();
                                           }));
}

ApiCallback<protocol::NormalResult> NetworkExtension::countAddAnswer(
    protocol::CountType type, std::function<void(protocol::GamePartInfoPtr)> callback) {
    return [type, callback](auto response, auto error) {
        if (error || !response) return;
        if (Global::userModel && Global::userModel->gameInfos) {
            protocol::GameInfos& infos = *Global::userModel->gameInfos;
            // The offer counts drop before the callback runs, so a redraw from there sees the new
            // number, for example 3 turned into 2. Other count types leave both counts alone.
            if (type == protocol::CountType::ripeSoon) --infos.ripe_soon_times;
            if (type == protocol::CountType::autoCashier) --infos.auto_cash_times;
        }
        if (callback) callback(response->data.user);
    };
}

void NetworkExtension::countAdd(NetworkManager* manager, protocol::CountType type, int count,
                                std::function<void(protocol::GamePartInfoPtr)> callback) {
    send(manager, GameRequests::countAdd(type, count, countAddAnswer(type, std::move(callback))));
}

void NetworkExtension::loadUserAgreement(NetworkManager* manager,
                                         std::function<void(protocol::UserAgreementPtr)> callback) {
    send(manager, GameRequests::userAgreement([callback](auto response, auto error) {
             if (error || !response) return;
             if (callback) callback(response->data.user_agreement);
         }));
}

void NetworkExtension::checkAppAuditStatu(NetworkManager* manager) {
    send(manager, GameRequests::appAuditStatu(
                      NetworkManager::deviceInfo().version_name, [](auto response, auto error) {
                          if (error || !response) return;
                          const protocol::UpgradeInfo& info = response->data.info;
                          GameUtil::savePrefsValue(StoreKeys::isAudit, info.check);
                          upgradeInfo = info;
                          // The stored setting overrides the server's flag: 1 or more turns it on,
                          // 0 turns it off, and the default of -1 leaves it. The platform check
                          // comes last and wins, so a stored 1 still ends as false off mobile. The
                          // native verification must wait for this final value.
                          const int needRealName = GameUtil::getPrefsValue<int>(TestType::needRealName, -1);
                          if (needRealName >= 1) upgradeInfo.need_real_name = true;
                          if (needRealName == 0) upgradeInfo.need_real_name = false;
                          engine::Engine* engine = engine::Engine::tryCurrent();
                          if (!engine || !engine->app().mobile) upgradeInfo.need_real_name = false;
                          if (upgradeInfo.need_real_name && platformCalls().realNameInit)
                              platformCalls().realNameInit();
                      }));
}

void NetworkExtension::showYuanbaoTip(NetworkManager* manager, int type,
                                      std::function<void(const std::string&)> callback) {
    Global* global = Global::instance();
    const float ecpm = NumberText::toFloat(global ? global->rewardMaxEcpm : std::string());
    send(manager, GameRequests::yuanbaoBubbleTip(ecpm, type, [callback](auto response, auto error) {
             if (!callback) return;
             // Unlike most operations here, a failure is passed on as well, as an empty text, so
             // the caller can stop waiting.
             callback(error || !response ? std::string() : response->data.tip);
         }));
}

void NetworkExtension::configEnv() {
    // Only 1 and 2 change the switch; with nothing stored, the default of 0 keeps the value it
    // already had.
    const int choice = GameUtil::getPrefsValue<int>(StoreKeys::useDev, 0);
    if (choice == 1) NetworkManager::useDev = true;
    if (choice == 2) NetworkManager::useDev = false;
}

}  // namespace game
