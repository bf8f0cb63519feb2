#include "BotPlayer.h"

#include <memory>

#include "WatchedMarketServer.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/account/LoginWindowHandle.h"
#include "game/frame/Global.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/market/NetworkMarketServer.h"
#include "game/market/PropHandler.h"
#include "game/market/Role.h"
#include "game/market/RoleHandller.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "protocol/records/PlantStatu.h"

namespace bot {
namespace {

game::MainWindowHandle* mainScreen(engine::Engine& engine) {
    for (auto* screen : engine.scene().findComponents<game::MainWindowHandle>())
        if (screen->node().activeInHierarchy()) return screen;
    return nullptr;
}

}  // namespace

bool BotPlayer::login() {
    if (loginSent_) return true;
    auto pages = engine_.scene().findComponents<game::LoginWindowHandle>();
    if (pages.empty()) return false;
    game::LoginWindowHandle* page = pages.front();
    if (page->isLogged()) return true;  // a stored login goes on by itself
    page->checkboxAction();
    page->loginAction();
    loginSent_ = true;
    ++counts_.logins;
    return true;
}

bool BotPlayer::onMainScreen() const {
    return mainScreen(engine_) != nullptr && game::Global::userModel && game::Global::userModel->gameInfos;
}

double BotPlayer::now() const {
    return engine_.time().time;
}

void BotPlayer::tap(engine::Node& node) {
    const engine::Vec2 point = engine::Canvas::screenPointOf(node);
    engine_.events().pointerDown(point);
    engine_.events().pointerUp(point);
}

void BotPlayer::watchMarket() {
    game::MarketServer::install(std::make_shared<WatchedMarketServer>(
        std::make_shared<game::NetworkMarketServer>(), gauge_,
        [](int fieldIndex, int cropIndex) -> std::optional<int> {
            protocol::GameInfos* infos = game::market_ui::gameInfos();
            if (!infos) return std::nullopt;
            return WarehouseGauge::harvestYield(*infos, game::Global::gameConfig, fieldIndex, cropIndex);
        }));
}

void BotPlayer::play() {
    if (!onMainScreen()) return;
    lookAtWarehouse();
    plantAndHarvest();
    serve();
    call();
    unlock();
    openBlessBag();
}

void BotPlayer::openBlessBag() {
    if (now() < nextBag_) return;
    engine::Scene& scene = engine_.scene();
    // A person opens a bag that shows up, then watches its video in the dialog; the ad plays over the
    // game and closes by itself (headless), and the server pays what the ad network verified.
    if (scene.find("DesktopAdPlayer")) return;
    engine::Node* dialog = scene.find("AlertBlessBag");
    if (engine::Node* open = dialog ? dialog->findChild("Panel/Open") : nullptr) {
        nextBag_ = now() + 4;
        tap(*open);
        ++counts_.videoTaps;
        return;
    }
    if (engine::Node* bag = scene.find("BlessBag")) {
        nextBag_ = now() + 1;
        tap(*bag);
        ++counts_.blessBags;
    }
}

void BotPlayer::lookAtWarehouse() {
    protocol::GameInfos* infos = game::market_ui::gameInfos();
    game::NetworkManager* manager = game::NetworkManager::Instance();
    if (!infos || !manager) return;
    gauge_->setCapacity(WarehouseGauge::capacityOf(*infos, game::Global::gameConfig));
    if (!gauge_->wantsLook(now())) return;
    const int look = gauge_->lookSent(now());
    manager->addRequest(game::GameRequests::wareHouseList(
        game::MarketHooks::instance().uid(),
        [gauge = gauge_, look](std::optional<game::NetResponseData<protocol::WarehouseList>> response,
                               std::optional<game::NetError> error) {
            if (error || !response) {
                gauge->lookFailed(look);
                return;
            }
            if (response->data.total_weight < 0) {
                engine::logWarn("bot: the warehouse stock came back as " +
                                std::to_string(response->data.total_weight) + " jin; not used");
                gauge->lookFailed(look);
                return;
            }
            gauge->lookAnswered(look, response->data.total_weight);
        }));
}

void BotPlayer::plantAndHarvest() {
    game::MainWindowHandle* screen = mainScreen(engine_);
    game::PropHandler* market = screen ? screen->propHandler.get() : nullptr;
    protocol::GameInfos* infos = game::market_ui::gameInfos();
    if (!market || !infos) return;
    protocol::GameConfig& config = game::Global::gameConfig;
    const float money = game::Global::userModel->money;
    for (const protocol::FieldStatuPtr& field : infos->field) {
        if (!field || field->use < 0) continue;
        auto busy = fieldBusyUntil_.find(field->index);
        if (busy != fieldBusyUntil_.end() && busy->second > now()) continue;
        if (field->status == protocol::PlantStatu::Riped) {
            // A crop that does not fit stays ripe on its field until the stall has sold enough.
            const std::optional<int> jin =
                WarehouseGauge::harvestYield(*infos, config, field->index, field->crop_index);
            if (!jin || !gauge_->fits(*jin)) continue;
            fieldBusyUntil_[field->index] = now() + 3;
            market->fieldClickAction(field);
            ++counts_.harvests;
            return;  // one request per turn keeps the answers in order
        }
        if (field->status != protocol::PlantStatu::Harvest) continue;
        // The dearest crop it may plant and can pay for.
        protocol::CropPtr choice;
        const int unlocked = infos->crop ? infos->crop->unlock_max : 0;
        for (const protocol::CropPtr& crop : config.crop)
            if (crop && crop->id <= unlocked && static_cast<float>(crop->plant_cost) <= money) choice = crop;
        protocol::FacilityPtr model = game::GameInfosOps::getUsingFacility(*infos, config, field->index + 7);
        if (!choice || !model) continue;
        fieldBusyUntil_[field->index] = now() + 3;
        market->planting(model, choice, false);
        ++counts_.plantings;
        return;
    }
}

void BotPlayer::serve() {
    game::Global* global = game::Global::instance();
    if (!global) return;
    for (auto it = tappedCustomers_.begin(); it != tappedCustomers_.end();) {
        bool waiting = false;
        for (const auto& role : global->cashierQueue) waiting = waiting || (role && role->roleId == *it);
        if (waiting) {
            ++it;
            continue;
        }
        ++counts_.served;
        it = tappedCustomers_.erase(it);
    }
    if (game::MainWindowHandle* screen = mainScreen(engine_))
        if (engine::Node* bubble = screen->getPayIconTrans()) {
            tap(*bubble);
            ++counts_.payTaps;
            if (!global->cashierQueue.empty() && global->cashierQueue.front())
                tappedCustomers_.insert(global->cashierQueue.front()->roleId);
        }
    for (auto* role : engine_.scene().findComponents<game::RoleHandller>()) {
        // A person taps a thief once it has something in its bag: each tap wins back one crop the server
        // saw stolen, and the third sends it running.
        if (!role->role || role->role->roleType != game::RoleType::thief) continue;
        std::size_t& taps = thiefTaps_[role->role->roleId];
        if (taps >= 3 || role->role->loot.empty()) continue;
        // The crop given back goes to the warehouse, which refuses it when full.
        if (!gauge_->fits(1)) continue;
        ++taps;
        engine::Node* figure = role->role->roleTrans.get();
        if (!figure || !figure->activeInHierarchy()) continue;
        tap(*figure);
        ++counts_.thiefTaps;
    }
}

void BotPlayer::call() {
    game::MainWindowHandle* screen = mainScreen(engine_);
    if (!screen || screen->autoCalling || screen->freeCallCount < screen->callCount || now() < nextCall_)
        return;
    nextCall_ = now() + 2;  // a person's pace: a tap every two seconds
    screen->callCustomer(false);
    ++counts_.calls;
}

void BotPlayer::unlock() {
    game::MainWindowHandle* screen = mainScreen(engine_);
    protocol::GameInfos* infos = game::market_ui::gameInfos();
    if (!screen || !infos || unlockInFlight_) return;
    if (screen->unlockRewardMoney > 1) {
        screen->showUnlockProp();  // collect the waiting reward first
        return;
    }
    protocol::FacilityPtr next = screen->willUnlockFacility;
    const protocol::UserModelPtr& user = game::Global::userModel;
    if (!next || !user || next->unlock_money > user->money || next->unlock_satisfaction > user->satisfaction)
        return;
    protocol::BuildStatuPtr statu = game::GameInfosOps::getPropStatu(*infos, next->type_index);
    game::NetworkManager* manager = game::NetworkManager::Instance();
    if (!statu || !manager) return;
    unlockInFlight_ = true;
    ++counts_.unlockRequests;
    engine::Ref<game::MainWindowHandle> target(screen);
    manager->addRequest(game::GameRequests::unlockFacility(
        next->type_index, next->id,
        [this, target, statu, next](std::optional<game::NetResponseData<protocol::GamePartInfo>> response,
                                    std::optional<game::NetError> error) {
            unlockInFlight_ = false;
            game::MainWindowHandle* main = target.get();
            if (error || !response || !main) return;
            statu->unlock_max = next->id;
            statu->use = next->id;
            next->unlocked = next->isUsing = next->isSelected = true;
            counts_.unlocks.push_back(next->name);
            main->unlockPropAction(statu, next, response->data);
            main->handlerUnlockAction();  // no dialog stays open: the effect plays at once
        }));
}

}  // namespace bot
