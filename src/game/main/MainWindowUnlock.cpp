// The unlock guide line, applying unlocks and switches to the scene, the task badge, the panel
// buttons, the hint finger and the local notification.
#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/core/Log.h"
#include "engine/image/Png.h"
#include "engine/scene/Node.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/Global.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/Role.h"
#include "game/market/RoleHandller.h"
#include "game/net/GameRequests.h"
#include "game/net/ImageLoadManager.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/platform/PlatformManager.h"
#include "protocol/records/ADEventType.h"
#include "protocol/records/PlantStatu.h"
#include "protocol/records/StatisticsFacility.h"

namespace game {
namespace {

// Does nothing when there is no Global, so callers need no check of their own. The page's
// parameter is moved on, and a page that takes none gets an empty PageParam.
void openPage(GameAsset page, PageParam param = {}) {
    if (Global* global = Global::instance()) global->showGamePage(page, std::move(param));
}

}  // namespace

// An unclaimed reward comes first: the line then offers the money and no request is sent.
// Otherwise the server is asked for the next facility, and its answer fills both the label and
// willUnlockFacility, which showUnlockProp opens.
void MainWindowHandle::refreshUnlockInfo() {
    engine::Label* line = unlockLabel.get();
    if (unlockRewardMoney > 0) {
        market_ui::setActive(unlockCashIcon, true);
        if (line) line->setText(fmt::format("{}<#EB5C41>领取", unlockRewardMoney));
        return;
    }
    // The icon goes at once, but the label keeps its old text until the answer arrives.
    market_ui::setActive(unlockCashIcon, false);
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    // The answer comes in a later call, when the window may be gone, so the callback holds a Ref
    // and tests it before touching anything.
    engine::Ref<MainWindowHandle> self(this);
    manager->addRequest(
        GameRequests::unlockGuide([self](std::optional<NetResponseData<protocol::UnlockGuide>> response,
                                         std::optional<NetError> error) {
            MainWindowHandle* screen = self.get();
            // A failed request leaves the previous facility and text in place.
            if (!screen || error || !response) return;
            // Stored before the label is looked up, so a tap opens the right facility even if
            // there is no label to write to.
            screen->willUnlockFacility = response->data.info;
            engine::Label* label = screen->unlockLabel.get();
            if (!label) return;
            const protocol::FacilityPtr& next = screen->willUnlockFacility;
            // No facility means all are unlocked. checkFingerShowPoint searches the label for the
            // first three characters of this text to keep the finger off a finished line, so a
            // change of wording must be made in both places.
            if (!next)
                label->setText("已解锁全部设施");
            else if (next->type_index < 7)
                label->setText(fmt::format("解锁<#D38237>{}", next->name));
            else
                label->setText(fmt::format("解锁<#D38237>{}号{}",
                                           next->type_index - (next->type_index < 13 ? 6 : 12), next->name));
        }));
}

// The tap on the guide line. It either claims the pending reward or opens a page about the next
// unlock, never both in one tap.
void MainWindowHandle::showUnlockProp() {
    if (unlockRewardMoney > 1) {
        MarketHooks::instance().click("unlock_money");
        // Cut to a whole number once, so the amount reported to the server and the amount added to
        // the shown balance are the same.
        const int reward = static_cast<int>(unlockRewardMoney);
        NetworkExtension::userUpdate(NetworkManager::Instance(), protocol::ADEventType::SupplyMoneyUnlock,
                                     reward, {});
        // Must be cleared before the refresh: with a reward still set, refreshUnlockInfo would
        // offer it again and return without asking for the next facility.
        unlockRewardMoney = 0;
        refreshUnlockInfo();
        // Shown at once; the server's next answer with balances has the last word.
        if (protocol::UserModelPtr user = Global::userModel)
            refreshUserInfo({}, true,
                            protocol::GamePartInfo(user->red_packet, user->yuanbao,
                                                   user->money + static_cast<float>(reward), user->level,
                                                   user->satisfaction));
        return;
    }
    MarketHooks::instance().click("unlock_facilities");
    // Null covers two cases, everything unlocked and no answer received yet. Both lead to the
    // general build page.
    if (!willUnlockFacility)
        openPage(GameAsset::AlertBuild);
    else
        openPage(GameAsset::AlertUnlockProp,
                 protocol::StatisticsFacility(protocol::UnlockFrom::unlockGuide, willUnlockFacility));
}

// Takes in a finished unlock. The balances and the guide line are refreshed now, while the new
// prop is only queued; the scene shows it when handlerUnlockAction runs.
void MainWindowHandle::unlockPropAction(const protocol::BuildStatuPtr& statu,
                                        const protocol::FacilityPtr& prop,
                                        const protocol::GamePartInfo& partInfo) {
    unlockTuples.emplace_back(statu, prop);
    refreshUserInfo({}, true, partInfo);
    // A new reward is taken only when none is waiting, so an unclaimed one is not overwritten:
    // with 50 pending, an answer carrying 80 leaves 50. This has to precede refreshUnlockInfo,
    // which picks its text from the value.
    if (unlockRewardMoney < 1 && partInfo.unlock_money > 1) unlockRewardMoney = partInfo.unlock_money;
    refreshUnlockInfo();
    autoCropUnlock();
}

// Unlocks crops without a tap. It finds the last crop of the unbroken run, from index 0, that the
// player's money and satisfaction both reach, and sends one request if that lies beyond
// unlock_max.
void MainWindowHandle::autoCropUnlock() {
    protocol::GameInfos* infos = market_ui::gameInfos();
    protocol::UserModelPtr user = Global::userModel;
    if (!infos || !infos->crop || !user) return;
    const int unlockMax = infos->crop->unlock_max;
    // Starting from the current maximum means an empty crop list ends in no request.
    int position = unlockMax;
    const auto& crops = Global::gameConfig.crop;
    for (std::size_t i = 0; i < crops.size(); ++i) {
        const protocol::CropPtr& crop = crops[i];
        // A null entry ends the run, and position stays at the last crop that passed.
        if (!crop) break;
        // The first crop out of reach stops the scan, even if a later one would be affordable. If
        // crops 0 to 3 pass and crop 4 fails, position is 3, and with unlock_max 2 crop 3 is
        // requested. A failure at index 0 falls back to unlockMax, which means no request.
        if (crop->unlock_money > user->money || crop->unlock_satisfaction > user->satisfaction) {
            position = i == 0 ? unlockMax : static_cast<int>(i) - 1;
            break;
        }
        position = static_cast<int>(i);
    }
    if (position <= unlockMax) return;
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    manager->addRequest(GameRequests::unlockFacility(
        18, position,
        [position](std::optional<NetResponseData<protocol::GamePartInfo>> response,
                   std::optional<NetError> error) {
            // On failure unlock_max stays as it was, so the next call finds the same crop and asks
            // again.
            if (error || !response) return;
            // Looked up afresh, because the farm state read before the request may have been
            // replaced in the meantime.
            protocol::GameInfos* current = market_ui::gameInfos();
            if (current && current->crop) {
                current->crop->unlock_max = position;
                // The newly unlocked crop also becomes the one in use.
                current->crop->use = position;
            }
            const auto& all = Global::gameConfig.crop;
            if (position >= 0 && static_cast<std::size_t>(position) < all.size())
                openPage(GameAsset::AutoUnlockCrop, all[static_cast<std::size_t>(position)]);
        }));
}

// Switching to another owned model is drawn immediately, without the queue that unlocks go
// through.
void MainWindowHandle::usePropAction(const protocol::BuildStatuPtr& statu,
                                     const protocol::FacilityPtr& prop) {
    dealPropAction(statu, prop, false);
}

// Sends a changed prop to the PropHandler method that redraws it; unlocked is passed through to
// tell a new unlock from a mere switch.
void MainWindowHandle::dealPropAction(const protocol::BuildStatuPtr& statu, const protocol::FacilityPtr& prop,
                                      bool unlocked) {
    PropHandler* market = propHandler.get();
    if (!market || !prop) return;
    // Without a status record the first field or shelf is meant. The single facilities below type
    // 7 do not use the index.
    const int index = statu ? statu->index : 0;
    const int type = prop->type_index;
    // The order of the tests matters, as each relies on the one before: 13 and up are shelves, 7
    // to 12 fields, 0 to 6 single facilities. A negative type reaches the default and draws
    // nothing.
    if (type >= 13)
        market->updateSingleShelf(index, unlocked);
    else if (type >= 7)
        market->updateSingleField(index, unlocked, false);
    else
        switch (type) {
            case 0:
                market->refreshCashier(unlocked);
                break;
            case 1:
                market->refreshWareHouse(unlocked);
                break;
            case 2:
                market->refreshWall(unlocked);
                break;
            case 3:
                market->refreshStreet(unlocked);
                break;
            case 4:
                market->refreshPipe(unlocked);
                break;
            case 5:
                market->refreshFence(unlocked);
                break;
            case 6:
                market->refreshScarecrow(unlocked);
                break;
            default:
                break;
        }
}

void MainWindowHandle::handlerUnlockAction() {
    // The queue is emptied before the first redraw, so an unlock added while drawing waits for the
    // next call instead of disturbing this loop.
    auto waiting = std::move(unlockTuples);
    unlockTuples.clear();
    for (const auto& [statu, prop] : waiting) dealPropAction(statu, prop, true);
}

// A count of zero or more is shown directly. A negative one means the caller does not know it, and
// the server is asked.
void MainWindowHandle::refreshTaskBadge(int totalCount) {
    if (totalCount >= 0) {
        showBadge(totalCount);
        return;
    }
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<MainWindowHandle> self(this);
    manager->addRequest(GameRequests::fetchUnReceiveTaskCount(
        [self](std::optional<NetResponseData<protocol::TaskCount>> response, std::optional<NetError> error) {
            // The badge counts both kinds of task together: 2 daily and 3 achievement rewards show
            // as 5. An error leaves the badge unchanged.
            if (MainWindowHandle* screen = self.get(); screen && !error && response)
                screen->showBadge(response->data.everyday_count + response->data.achievement_count);
        }));
}

// Zero hides the badge and leaves its old text, which is rewritten before it matters again.
void MainWindowHandle::showBadge(int count) {
    engine::Node* badge = taskBadge.get();
    if (!badge) return;
    market_ui::setActive(badge, count > 0);
    if (count > 0)
        if (engine::Node* text = badge->findChild("badgeText"))
            if (auto* label = text->getComponent<engine::Label>()) label->setText(std::to_string(count));
}

// The button handlers from here on report the click first, so it is counted even if no page can be
// opened.
void MainWindowHandle::showBuildGUI() {
    MarketHooks::instance().click("build");
    openPage(GameAsset::AlertBuild);
}
void MainWindowHandle::showTaskGUI() {
    MarketHooks::instance().click("task");
    openPage(GameAsset::AlertTask);
}
void MainWindowHandle::showDrawYuanBao() {
    MarketHooks::instance().click("gold_withdrawal");
    openPage(GameAsset::AlertDrawYuanBao);
}
void MainWindowHandle::showDrawRedPacket() {
    MarketHooks::instance().click("automatic_withdrawal");
    openPage(GameAsset::AlertDrawRedPacket);
}
void MainWindowHandle::showSatisfaction() {
    MarketHooks::instance().click("satisfaction");
    openPage(GameAsset::AlertSatisfaction);
}
void MainWindowHandle::showSetting() {
    MarketHooks::instance().click("set_up");
    openPage(GameAsset::AlertSetting);
}
void MainWindowHandle::showWareHouse() {
    MarketHooks::instance().click("warehouse");
    // During the tutorial the tap is counted but the page stays closed.
    if (market_ui::inTutorial()) return;
    openPage(GameAsset::AlertWarehouse);
}

void MainWindowHandle::matureImmediately() {
    MarketHooks::instance().click("mature_at_once");
    PropHandler* market = propHandler.get();
    // A missing market is treated like a farm with nothing growing: the player gets the toast and
    // no dialog.
    if (!market || market->getFieldCount(protocol::PlantStatu::Growing) == 0) {
        if (Global* global = Global::instance()) global->showToast("当前没有待成熟的作物", false);
        return;
    }
    market->showMatureFast({});
}

// Creates the hint finger once its label has a position. It is parented by the tutorial state at
// this moment: the top canvas during the tutorial, the main canvas otherwise, or this node's
// parent if neither is available.
void MainWindowHandle::initFinger() {
    Global* global = Global::instance();
    engine::Node* parent = node().parent();
    if (global) {
        const engine::Ref<engine::Node>& canvas =
            market_ui::inTutorial() ? global->topCanvasTrans : global->mainCanvasTrans;
        if (canvas) parent = canvas.get();
    }
    engine::Engine& engine = engine::Engine::current();
    engine::Node* finger = engine.assets().spawn(assetPath(GameAsset::HandGuide), engine.scene(), parent);
    if (!finger) return;
    finger->setName(std::string(gameAssetName(GameAsset::HandGuide)));
    finger->setLocalScale({1, 1, 1});
    if (unlockLabel) finger->setWorldPosition(unlockLabel->node().worldPosition());
    // Stays hidden until checkFingerShowPoint has a place for it.
    finger->setActive(false);
    fingerTrans = finger->ref();
}

// In the tutorial the finger follows the pay bubble and the timer stands still. Afterwards a place
// is looked for once per fingerTimeInterval.
void MainWindowHandle::update() {
    if (market_ui::inTutorial()) {
        followPayBubble();
        return;
    }
    countFingerTime += engine::Engine::current().time().deltaTime;
    if (countFingerTime >= fingerTimeInterval) {
        countFingerTime = 0;
        // The zero vector lets checkFingerShowPoint choose the place itself.
        checkFingerShowPoint({});
    }
}

void MainWindowHandle::checkFingerShowPoint(engine::Vec3 showPos) {
    // With no point given, the first hit wins: a field ready for harvest, then the pay icon of the
    // first customer in the queue, then the unlock line. Zero stands for not found at each step.
    if (market_ui::isZero(showPos)) {
        if (PropHandler* market = propHandler.get())
            showPos = market->getFirstFieldShowPoint(protocol::PlantStatu::Harvest);
        if (market_ui::isZero(showPos))
            if (engine::Node* pay = getPayIconTrans()) showPos = pay->worldPosition();
        if (market_ui::isZero(showPos) && unlockPointTrans && unlockLabel &&
            unlockLabel->text().find("已解锁") == std::string::npos)
            showPos = unlockPointTrans->worldPosition();
    }
    engine::Node* finger = fingerTrans.get();
    if (!finger) return;
    // Nothing needs the player, so a finger left from an earlier check is taken away.
    if (market_ui::isZero(showPos)) {
        market_ui::setActive(finger, false);
        return;
    }
    market_ui::setActive(finger, true);
    // During the tutorial the finger lives on the top canvas, which draws over the screen with no
    // camera (its world space is screen pixels): the point goes there through the screen.
    engine::Camera* camera = engine::Camera::main();
    engine::Canvas* canvas = engine::Canvas::of(*finger);
    engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (camera && root && root->eventCamera() != camera)
        showPos = root->screenToWorldPoint(camera->worldToScreenPoint(showPos).xy());
    finger->setWorldPosition(showPos);
}

// Points the finger at a given node. checkFingerShowPoint expects a point in the main camera's
// space, so a node on a canvas with another camera, or none, is converted first.
void MainWindowHandle::pointFingerAt(const engine::Node* at) {
    if (!at) return;
    engine::Camera* camera = engine::Camera::main();
    engine::Canvas* canvas = engine::Canvas::of(*at);
    engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    engine::Vec3 point = at->worldPosition();
    // An element of an overlay canvas: its middle on screen, in the camera's space.
    if (camera && root && root->eventCamera() != camera) {
        point = camera->screenToWorldPoint({engine::Canvas::screenPointOf(*at), 0});
        point.z = 0;
    }
    // The zero vector asks for the periodic rule's own choice: a real point there moves a hair.
    if (market_ui::isZero(point)) point.x = 0.001f;
    checkFingerShowPoint(point);
}

// Gives the cash icon of the customer at the head of the queue, or null if the queue is empty,
// autoServiceTime is at least 0.1, or the head has no figure with a RoleHandller.
engine::Node* MainWindowHandle::getPayIconTrans() const {
    Global* global = Global::instance();
    PropHandler* market = propHandler.get();
    if (!global || global->cashierQueue.empty() || (market && market->autoServiceTime >= 0.1f))
        return nullptr;
    const std::shared_ptr<Role>& head = global->cashierQueue.front();
    engine::Node* figure = head ? head->roleTrans.get() : nullptr;
    RoleHandller* handler = figure ? figure->getComponent<RoleHandller>() : nullptr;
    return handler ? handler->cashIconTrans() : nullptr;
}

void MainWindowHandle::configLocalNotification() {
    const protocol::NotificationInfo& notice = Global::gameConfig.system_notify;
    const std::string title = engine::Engine::current().app().productName;
    PlatformManager& platform = PlatformManager::instance();
    // Without a picture address the notice is registered at once with no image bytes; otherwise
    // registration waits for the picture.
    if (notice.url.empty()) {
        platform.InitLocalNoticeInfo(title, notice.text, {}, false);
    } else if (ImageLoadManager* images = ImageLoadManager::Instance()) {
        const std::string text = notice.text;
        // Title and text are captured as copies, since the callback may run after this method has
        // returned.
        images->LoadTexture(notice.url, [title, text](const engine::Bitmap& picture) {
            std::vector<std::uint8_t> png = engine::encodePng(picture);
            PlatformManager::instance().InitLocalNoticeInfo(
                title, text, engine::NativeBytes(png.begin(), png.end()), false);
        });
    }
    // The stored flag defaults to false and is set before the check, so the notification setting
    // is asked about once and not on later starts.
    if (!GameUtil::getPrefsValue<bool>(StoreKeys::showNoticeSetting, false)) {
        GameUtil::savePrefsValue(StoreKeys::showNoticeSetting, true);
        platform.CheckShowNotificationSetting(false);
    }
}

}  // namespace game
