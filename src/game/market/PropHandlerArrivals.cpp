// Who comes to the stall: the arrival draws, kinds and entry lines, the passer and thief counters.
#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/ui/Label.h"
#include "game/data/GameUtil.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/Role.h"
#include "game/market/RoleHandller.h"
#include "game/market/WelcomToastHandller.h"

namespace game {

// Turns one call for a visitor into a figure walking through the market, plus the visitors it
// brings along. callCustomer keeps the worklist and arrive handles one entry: it draws how much to
// pick, finds shelf slots, settles the kind and spoken line, then hands a pooled figure to its
// RoleHandller. The passer and thief counters live on the controller, so they carry over from call
// to call. The reward panel and the welcome toast are separate small displays.
void PropHandler::callCustomer(RoleType type, bool isCall) {
    // An arrival may bring a thief and a passer-by, each of which may bring its own: a worklist rather
    // than nested calls, and bounded, so configuration data can never run the market out of stack or
    // time. Nested order is kept: the thief and everything it brings before the passer-by.
    struct Pending {
        RoleType type;
        bool isCall;
    };
    std::vector<Pending> work{{type, isCall}};
    constexpr int kMostArrivalsPerCall = 8;
    int arrivals = 0;
    while (!work.empty()) {
        // An interval of 0 or less is met by any count, so arrivals could go on bringing more.
        // After eight, whatever still waits in the worklist is dropped.
        if (arrivals == kMostArrivalsPerCall) {
            engine::logWarn("market: arrivals cut short, the configured intervals call visitors without end");
            break;
        }
        const Pending next = work.back();
        work.pop_back();
        ++arrivals;
        bool thiefDue = false, passerDue = false;
        arrive(next.type, next.isCall, thiefDue, passerDue);
        // The worklist is taken from its back, so the passer-by goes in first and the thief,
        // pushed last, is handled next.
        if (passerDue) work.push_back({RoleType::passer, false});
        if (thiefDue) work.push_back({RoleType::thief, false});
    }
}

// Leaves both due flags untouched on an early return, so the caller must set them to false
// beforehand.
void PropHandler::arrive(RoleType type, bool isCall, bool& thiefDue, bool& passerDue) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    Global* global = Global::instance();
    if (!infos || !global) return;
    const protocol::GameConfig& config = Global::gameConfig;
    engine::Random& random = rd();
    MarketHooks& hooks = MarketHooks::instance();

    int roleNum = random.next(1, 11);
    int expect = 0;
    int perShelf = 1;
    switch (type) {
        case RoleType::thief:
            expect = random.next(config.thief.pick_crop_min, config.thief.pick_crop_max + 1);
            perShelf = 1;
            // Replaces the figure drawn above: a thief has one fixed figure, number 11.
            roleNum = 11;
            break;
        case RoleType::customer:
            expect = random.next(config.customer.pick_crop_min, config.customer.pick_crop_max + 1);
            perShelf = random.next(config.customer.pick_per_shelf_min, config.customer.pick_per_shelf_max);
            break;
        case RoleType::passer:
            expect = 0;
            perShelf = 1;
            break;
    }
    if (market_ui::inTutorial()) expect = 1;

    // One call gives both the slots this visitor may pick from and how full the shelves are
    // overall. The second is needed even when no slot was found, since it selects the passer-by
    // lines and interval.
    auto [slots, stock] = GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(*infos, expect, perShelf);

    RoleType kind = type;
    const std::vector<std::string>* lines = nullptr;
    if (type == RoleType::thief) {
        // A thief with nothing to take does not appear at all. Its counter was already set back
        // when it became due, so that visit is used up.
        if (slots.empty()) return;
        hooks.show("thief");
        lines = &config.thief_dialogue.case1;
    } else if (type == RoleType::customer && !slots.empty()) {
        if (!isCall) {
            hooks.show("active_customer");
            // Only customers who come by themselves and have something to pick move the two
            // counters. Called customers leave them alone.
            ++passerIntervalCount;
            ++thiefIntervalCount;
        }
        if (random.next(0, 100) < config.customer_dialogue.per) lines = &config.customer_dialogue.case1;
    } else {
        // A customer for whom no slot was found walks by as a passer-by instead.
        kind = RoleType::passer;
        if (!isCall) hooks.show("passer_by");
    }

    const protocol::Dialog& stranger = config.stranger_dialogue;
    const std::vector<std::string>* strangerLines = nullptr;
    // Empty shelves never bring an extra passer-by; the other two states each have their own
    // interval. With few_interval 3, the third counted customer raises the count to 3, which makes
    // a passer-by due and restarts the count at 0.
    switch (stock) {
        case AllShelfStatu::Empty:
            strangerLines = &stranger.case1;
            break;
        case AllShelfStatu::Few:
            strangerLines = &stranger.case2;
            if (passerIntervalCount >= config.stranger.few_interval) {
                passerIntervalCount = 0;
                passerDue = true;
            }
            break;
        case AllShelfStatu::Full:
            strangerLines = &stranger.case3;
            if (passerIntervalCount >= config.stranger.full_interval) {
                passerIntervalCount = 0;
                passerDue = true;
            }
            break;
    }
    // A passer-by speaks about the state of the shelves, with a chance of per in 100; otherwise it
    // has no lines to choose from.
    if (kind == RoleType::passer) lines = random.next(0, 100) < stranger.per ? strangerLines : nullptr;

    std::string tip = GameUtil::randomTip(random, lines);
    auto role = std::make_shared<Role>(GameUtil::randomString(8), kind, roleNum, isCall, tip,
                                       static_cast<int>(slots.size()), std::deque<RolePosition>{});
    auto exitPoint = [this]() {
        return streetPosList.size() > 3 && streetPosList[3] ? streetPosList[3]->worldPosition()
                                                            : engine::Vec3{};
    };
    // The exit is entered for every visitor, with or without slots; dispatchPickTask runs only
    // after it and only when there is something to pick.
    role->walkPosList.push_back({exitPoint(), RolePosType::end, nullptr});
    role->popNextPosition();
    if (!slots.empty()) dispatchPickTask(*role, slots);

    engine::Vec3 start{};
    if (!streetEntryList.empty()) {
        const int entry = random.next(0, 3);
        if (static_cast<std::size_t>(entry) < streetEntryList.size() &&
            streetEntryList[static_cast<std::size_t>(entry)])
            start = streetEntryList[static_cast<std::size_t>(entry)]->worldPosition();
    }
    if (AppObjectPool* pool = AppObjectPool::Instance()) {
        // The figure number is used directly as the asset number, so these GameAsset values must
        // stay in step with the range drawn above.
        const auto asset = static_cast<GameAsset>(roleNum);
        if (engine::Node* figure = pool->getObject(asset, start, {}, roleParent(), "", false)) {
            figure->setWorldPosition(start);
            role->roleTrans = figure->ref();
            if (auto* handler = figure->getComponent<RoleHandller>()) {
                handler->startEnter(role, start, this);
            } else {
                engine::logError(fmt::format("market: figure {} has no RoleHandller", gameAssetName(asset)));
                pool->storeObject(figure, asset, false);
                // Promised slots must not stay promised to a figure that never walks.
                for (const RolePosition& p : role->walkPosList)
                    if (p.shelfCrop) p.shelfCrop->dispatched = false;
                // The stop already taken off the list is held apart from it, so the loop above
                // does not reach its slot.
                if (role->nextRolePos.shelfCrop) role->nextRolePos.shelfCrop->dispatched = false;
            }
        }
    }

    if (thiefIntervalCount >= config.thief.interval) {
        thiefIntervalCount = 0;
        thiefDue = true;
    }
}

// Gives startFly 60 for odd counts and 0 for even ones, so consecutive calls alternate: call 3
// passes 60, call 4 passes 0.
void PropHandler::showCallCustomerTips(int callCount) {
    engine::Node* house = houseTrans.get();
    if (!house) return;
    engine::Engine& engine = engine::Engine::current();
    engine::Node* toast = engine.assets().spawn(assetPath(GameAsset::WelcomeToast), engine.scene(), house);
    if (!toast) return;
    if (auto* handler = toast->getComponent<WelcomToastHandller>())
        handler->startFly(callCount % 2 != 0 ? 60.f : 0.f);
}

void PropHandler::refreshRewardPanelInfo(const protocol::GamePartInfo& info) {
    const protocol::UserModelPtr& user = Global::userModel;
    if (!Global::canDrawCash() || !user) return;
    market_ui::setActive(rewardPanel, true);
    if (auto* label = rewardRedPacketLabel.get())
        label->setText(fmt::format("+{:.2f}元", info.red_packet - user->red_packet));
    if (auto* label = rewardMoneyLabel.get())
        label->setText(fmt::format("+{}", static_cast<int>(info.money - user->money)));
}

}  // namespace game
