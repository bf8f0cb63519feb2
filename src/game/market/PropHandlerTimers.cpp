// The market's fixed-step clocks (health reminder, bless bags, automatic service) and the slogan line.
#include <fmt/format.h>

#include "engine/asset/Assets.h"
#include "engine/core/Random.h"
#include "engine/image/Bitmap.h"
#include "engine/native/NativeActivity.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/DateTime.h"
#include "game/data/GameConst.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/data/TimeType.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/market/BlessBagSlot.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketServer.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/Role.h"
#include "game/market/RoleHandller.h"
#include "game/market/RoleSalerHandler.h"
#include "game/net/ImageLoadManager.h"
#include "protocol/records/ADEventType.h"

namespace game {

// No clock moves before the game has been entered. The check on Global also covers
// healthReminderStep, which uses the instance without testing it. While cash cannot be drawn, the
// bless bag clock stands still and the other two go on.
void PropHandler::fixedUpdate() {
    Global* global = Global::instance();
    if (!global || !global->enterGameSuccess) return;
    const float step = engine::Engine::current().time().fixedDeltaTime;
    healthReminderStep(step);
    if (Global::canDrawCash()) blessBagStep(step);
    autoServiceStep(step);
}

// Adds up play time and, once it has passed the limit, compares the stored time of the last
// reminder on each further step. The total is not set back here, so the reminder returns whenever
// more than showTipInterval seconds have gone by since the last one.
void PropHandler::healthReminderStep(float step) {
    Global* global = Global::instance();
    global->totalGameTime += step;
    if (global->totalGameTime <= static_cast<float>(GameConst::PlayTimeInterval)) return;
    const std::int64_t now = GameUtil::ConvertDateTimeInt(GameUtil::utcNow(), TimeType::seconds);
    const auto last = GameUtil::getPrefsValue<std::int64_t>(StoreKeys::lastShowPlayTipTime, 0);
    // A stored value of 0 means no reminder has been recorded yet, so the first one is not held
    // back.
    if (last > 0 && now - last <= GameConst::showTipInterval) return;
    // Stored before the dialog is requested: the next fixed step then finds a fresh time and does
    // not open a second one.
    GameUtil::savePrefsValue<std::int64_t>(StoreKeys::lastShowPlayTipTime, now);
    engine::Engine::current().native().call(
        "ShowUniversalDialog",
        {std::string("健康游戏提示"),
         std::string("您已连续在线3小时，已进入疲劳游戏时间，请您尽快下线休息，做适当身体活动。"),
         std::string("取消"), std::string("结束游戏"), true});
}

// An interval of zero or less switches the bags off. Otherwise one interval is subtracted instead
// of clearing the count, so the overshoot is kept: with an interval of 30, a count of 30.02 leaves
// 0.02 for the next round.
void PropHandler::blessBagStep(float step) {
    countBlessTime += step;
    if (blessTimeInterval <= 0 || countBlessTime <= blessTimeInterval) return;
    countBlessTime -= blessTimeInterval;
    randomBlessBag();
}

// Puts one bag into a randomly chosen free slot. blessPosDict holds the taken slots; when it has
// as many entries as there are configured positions, the call does nothing until freeBlessBag
// releases one.
void PropHandler::randomBlessBag() {
    const std::vector<int>& positions = Global::gameConfig.bag.pos;
    if (blessPosDict.size() >= positions.size()) return;
    std::vector<engine::Node*> anchors;
    for (int p : positions)
        if (p >= 0 && static_cast<std::size_t>(p) < blessBagTrans.size() &&
            blessBagTrans[static_cast<std::size_t>(p)])
            anchors.push_back(blessBagTrans[static_cast<std::size_t>(p)].get());
    std::vector<int> free;
    for (int k = 0; k < static_cast<int>(anchors.size()); ++k)
        if (!blessPosDict.count(k)) free.push_back(k);
    if (free.empty()) return;
    const int k = free[static_cast<std::size_t>(rd().next(0, static_cast<int>(free.size())))];
    blessPosDict[k] = k;

    engine::Node* parent = nullptr;
    // Slots 3 to 7 hang on shelves 0 to 4, so slot 5 goes to shelfTagTrans[2]. Other slots, and a
    // shelf slot beyond the end of shelfTagTrans, use their own bag anchor.
    if (k >= 3 && k <= 7 && static_cast<std::size_t>(k - 3) < shelfTagTrans.size())
        parent = shelfTagTrans[static_cast<std::size_t>(k - 3)].get();
    else if (static_cast<std::size_t>(k) < blessBagTrans.size())
        parent = blessBagTrans[static_cast<std::size_t>(k)].get();
    if (!parent) return;
    engine::Engine& engine = engine::Engine::current();
    engine::Node* bag = engine.assets().spawn("Prefabs/BlessBag", engine.scene(), parent);
    if (!bag) return;
    bag->setName("BlessBag");
    // The bag's own component frees the slot and opens the dialog when it is tapped.
    for (auto* component : bag->getComponents<engine::Component>())
        if (auto* slot = dynamic_cast<BlessBagSlot*>(component)) slot->initBless(k, this);
    // Slot 8 is spawned under its anchor like the others and changes parent afterwards, once its
    // component knows its slot.
    if (k == 8)
        if (Global* global = Global::instance(); global && global->mainContainerTrans)
            bag->setParent(global->mainContainerTrans.get(), true);
}

// Erasing the entry makes the slot eligible for randomBlessBag again; a slot that is not taken is
// left as it is.
void PropHandler::freeBlessBag(int slot) {
    blessPosDict.erase(slot);
}

// Counts the service down, and every two seconds stores the remainder and lets the customer at the
// head of the queue pay.
void PropHandler::autoServiceStep(float step) {
    engine::Label* label = autoServiceLabel.get();
    if (autoServiceTime <= 0) {
        if (label) label->setText("自动服务中\n00:00");
        // Switching off hides the label, so the active label serves as the sign that the shutdown
        // is still due, and it is not repeated on every later step.
        if (label && label->node().activeSelf()) autoService(false, 0);
        return;
    }
    if (label) label->setText("自动服务中\n" + GameUtil::getMSTime(autoServiceTime));
    autoServiceTime -= step;
    countAutoServiceTime += step;
    // Summed steps drift below 2.0 by rounding; the tolerance keeps the two-second rhythm exact.
    if (countAutoServiceTime + 1e-4f < 2.f) return;
    // checkLastAutoService reads this value to resume after a restart. Storing it on the
    // two-second beat avoids a write on every step, at the price of up to about two seconds of
    // error.
    GameUtil::savePrefsValue<float>(StoreKeys::autoServiceTime, autoServiceTime);
    countAutoServiceTime = 0;
    Global* global = Global::instance();
    if (!global || global->cashierQueue.empty()) return;
    // A copy of the pointer keeps the role alive through rolePay, whatever happens to the queue
    // meanwhile.
    std::shared_ptr<Role> head = global->cashierQueue.front();
    if (!head || head->statu != RoleStatu::waitingPay) return;
    // The figure must still belong to this very role; if its handler now serves another one,
    // nobody is charged on this beat.
    if (engine::Node* figure = head->roleTrans.get())
        if (auto* handler = figure->getComponent<RoleHandller>(); handler && handler->role == head)
            handler->rolePay();
}

// Switches the service on, extends it, or switches it off. With a cashier worth 10 minutes a new
// run gets 600 seconds, and a second call with 200 left makes it 800. A positive lastTime replaces
// the full duration of a new run, but is ignored while one is running.
void PropHandler::autoService(bool on, float lastTime) {
    engine::Image* icon = autoServiceIcon.get();
    if (!on) {
        if (RoleSalerHandler* saler = salerHandler.get()) saler->saleFinished();
        salerHandler.reset();
        autoServiceTime = 0;
        countAutoServiceTime = 0;
        market_ui::setSprite(icon, "Images/auto_service", true);
        market_ui::setActive(autoServiceLabel, false);
        return;
    }
    protocol::GameInfos* infos = market_ui::gameInfos();
    protocol::FacilityPtr cashier =
        infos ? GameInfosOps::getUsingFacility(*infos, Global::gameConfig, 0) : nullptr;
    // With no cashier the gain is zero: a new run without lastTime then starts at 0 and
    // autoServiceStep ends it on its next step.
    const int minutes = cashier ? cashier->gain_value : 0;
    if (autoServiceTime > 0) {
        autoServiceTime += static_cast<float>(minutes) * 60.f;
    } else {
        market_ui::setSprite(icon, "Images/auto_service_bg");
        autoServiceTime = lastTime > 0 ? lastTime : static_cast<float>(minutes) * 60.f;
        countAutoServiceTime = 0;
        Global* global = Global::instance();
        engine::Vec3 exit =
            streetPosList.size() > 3 && streetPosList[3] ? streetPosList[3]->worldPosition() : engine::Vec3{};
        // The keeper walks in from the street's exit point to the last bag anchor; if that anchor
        // is missing, both ends are the exit.
        engine::Vec3 spot =
            !blessBagTrans.empty() && blessBagTrans.back() ? blessBagTrans.back()->worldPosition() : exit;
        if (AppObjectPool* pool = AppObjectPool::Instance(); pool && global)
            if (engine::Node* keeper =
                    pool->getObject(GameAsset::Role12, exit, {}, roleParent(), "", false)) {
                keeper->setWorldPosition(exit);
                if (auto* saler = keeper->getComponent<RoleSalerHandler>()) {
                    // Remembered so that the switch-off branch can tell the keeper that the sale
                    // is finished.
                    salerHandler = saler;
                    saler->startSaling(exit, spot);
                }
            }
    }
    if (icon && icon->sprite()) icon->setNativeSize();
    market_ui::setActive(autoServiceLabel, true);
}

void PropHandler::checkLastAutoService() {
    const float last = GameUtil::getPrefsValue<float>(StoreKeys::autoServiceTime, 0.f);
    // A service that ran out stored a remainder below two seconds last.
    if (last >= 2.f) autoService(true, last);
}

// Starts the service directly when cash cannot be drawn. Otherwise a page is shown first, and the
// service starts, and is counted on the server, when its result says the video was watched; any
// other result changes nothing.
void PropHandler::showAutoCashier() {
    MarketHooks::instance().click("automatic_cashier");
    if (!Global::canDrawCash()) {
        autoService(true, 0);
        return;
    }
    Global* global = Global::instance();
    if (!global) return;
    engine::Ref<PropHandler> self(this);
    global->showGamePage(GameAsset::AlertAutoSale, {}, [self](std::any result) {
        PropHandler* handler = self.get();
        if (!handler || !isVideoWatched(result, protocol::ADEventType::AutoCashier)) return;
        MarketServer::current().countAdd(protocol::CountType::autoCashier, 1);
        handler->autoService(true, 0);
    });
}

// Chooses what the slogan line shows next. A missing or empty answer from the server falls back to
// the configured slogans, so the line does not stay without a carousel.
void PropHandler::fetchShowDrawSlogan() {
    if (!Global::canDrawCash()) {
        startSloganCarousel(SloganType::normal, Global::gameConfig.slogan, false);
        return;
    }
    engine::Ref<PropHandler> self(this);
    MarketServer::current().fetchDrawSlogan(
        [self](std::optional<std::vector<protocol::DrawSloganItem>> items) {
            PropHandler* handler = self.get();
            if (!handler) return;
            if (items && !items->empty())
                handler->startSloganCarousel(SloganType::drawCash, *items, false);
            else
                handler->startSloganCarousel(SloganType::normal, Global::gameConfig.slogan, false);
        });
}

void PropHandler::imageLoaded(const engine::Ref<engine::Image>& head, const engine::Bitmap& texture) {
    engine::Image* image = head.get();
    if (!image || texture.width <= 0 || texture.height <= 0) return;
    // A sprite of the whole picture.
    auto sprite = std::make_shared<engine::Sprite>();
    // The sprite gets its own copy of the bitmap, since the texture is just a reference lent for
    // the length of the callback.
    sprite->bitmap = std::make_shared<engine::Bitmap>(texture);
    sprite->nativeSize = {static_cast<float>(texture.width), static_cast<float>(texture.height)};
    image->setSprite(std::move(sprite));
}

// An empty list starts no routine. The reset flag counts for normal slogans alone.
void PropHandler::startSloganCarousel(SloganType type, const std::vector<protocol::DrawSloganItem>& items,
                                      bool reset) {
    if (items.empty()) return;
    if (type == SloganType::normal && reset) countSloganTime = 0;
    startRoutine(sloganCarousel(type, items));
}

// Shows each line for ten seconds and then starts its own successor. The list is a copy, so a
// change to the configured slogans during a wait cannot disturb the loop.
engine::Routine PropHandler::sloganCarousel(SloganType type, std::vector<protocol::DrawSloganItem> items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const protocol::DrawSloganItem& item = items[i];
        engine::Label* label = sloganLabel.get();
        if (item.url.empty()) {
            market_ui::setActive(headIcon, false);
            if (label) label->setFontSize(24);
        } else {
            market_ui::setActive(headIcon, true);
            if (label) label->setFontSize(22);
            // The picture may arrive after the icon is gone, so the loaders' callbacks hold a
            // reference and test it.
            engine::Ref<engine::Image> head = headIcon;
            if (MarketHooks::instance().loadImage) {
                MarketHooks::instance().loadImage(item.url, [head](engine::SpritePtr picture) {
                    if (engine::Image* image = head.get(); image && picture) image->setSprite(picture);
                });
            } else if (ImageLoadManager* images = ImageLoadManager::Instance()) {
                images->LoadTexture(item.url,
                                    [head](const engine::Bitmap& texture) { imageLoaded(head, texture); });
            }
        }
        if (label) label->setText(item.text);
        co_await engine::seconds(10.f);
        countSloganTime += 10;
        const bool last = i + 1 == items.size();
        if (type == SloganType::normal) {
            // Checked after each line, so a round can be cut short. The count carries over between
            // normal rounds: with three slogans and an interval of 60, starting from zero, the
            // server is asked after the second round.
            if (countSloganTime >= sloganTimeInterval) {
                fetchShowDrawSlogan();
                co_return;
            }
            if (last) {
                startSloganCarousel(SloganType::normal, Global::gameConfig.slogan, false);
                // Returning right after the successor is started keeps two carousels from writing
                // to the same label.
                co_return;
            }
        } else if (last) {
            // Once the draw slogans are through, the normal ones start with the clock at zero,
            // giving them a full interval before the next fetch.
            startSloganCarousel(SloganType::normal, Global::gameConfig.slogan, true);
            co_return;
        }
    }
}

}  // namespace game
