/*
 * Plays the game client turn by turn, choosing one tap after another from what the scene shows.
 * login() gets past the login page; after that play() runs one turn: the tutorial comes first,
 * then serving customers and thieves, then either the handler of the open page or work on the main
 * screen. Nothing here blocks: a step that must wait for an answer stores a deadline in game time,
 * and later turns test it. The warehouse gauge is shared with the watched market server, so what
 * the server operations reveal also decides whether a harvest fits. readWarehouseLabel() takes the
 * place of play() once the play is over.
 */
#include "BotPlayer.h"

#include <memory>
#include <regex>

#include "WatchedMarketServer.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "game/account/LoginWindowHandle.h"
#include "game/frame/Global.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketUi.h"
#include "game/market/NetworkMarketServer.h"
#include "game/market/PropHandler.h"
#include "game/market/Role.h"
#include "game/market/RoleHandller.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/AlertUnlockHandler.h"
#include "game/panels/GrownTableView.h"
#include "game/panels/TaskTableView.h"
#include "game/panels/VegeItemCell.h"
#include "game/panels/WareHouseTableView.h"
#include "game/platform/DesktopAdPlayer.h"
#include "game/ui/GuideRectMask.h"
#include "protocol/records/PlantStatu.h"

namespace bot {
namespace {

constexpr double kPageSettle = 0.6;  // a page's list fills 0.2 s after it opens; its answers a little later

// Gives null while no main screen is active, so callers have to test the result before using it.
game::MainWindowHandle* mainScreen(engine::Engine& engine) {
    for (auto* screen : engine.scene().findComponents<game::MainWindowHandle>())
        if (screen->node().activeInHierarchy()) return screen;
    return nullptr;
}

// Treats a hidden node like a missing one, so a handler moves on to its next choice instead of
// tapping a button nobody could see.
engine::Node* activeChild(engine::Node& page, const std::string& path) {
    engine::Node* n = page.findChild(path);
    return n && n->activeInHierarchy() ? n : nullptr;
}

// A missing node, a node without a label and a blank label all give an empty string; the unlock
// handlers read an empty tip as "nothing stands in the way".
std::string textAt(engine::Node& page, const std::string& path) {
    engine::Node* n = page.findChild(path);
    auto* label = n ? n->getComponent<engine::Label>() : nullptr;
    return label ? label->text() : std::string();
}

bool isVideoPlaying(engine::Engine& engine) {
    for (auto* player : engine.scene().findComponents<game::DesktopAdPlayer>())
        if (player->node().activeInHierarchy()) return true;
    return false;
}

}  // namespace

// True means a login page is present and being dealt with, not that the login succeeded;
// onMainScreen() tells that. loginSent_ is cleared when no login page exists, so a page that
// appears later gets its own attempt.
bool BotPlayer::login() {
    auto pages = engine_.scene().findComponents<game::LoginWindowHandle>();
    if (pages.empty()) {
        loginSent_ = false;
        return false;
    }
    if (loginSent_) return true;
    game::LoginWindowHandle* page = pages.front();
    if (page->isLogged()) return true;  // a stored login goes on by itself
    page->checkboxAction();
    page->loginAction();
    loginSent_ = true;
    ++counts_.logins;
    return true;
}

// The user model and its market state are required along with the screen, because the turn's
// helpers read the user's money and satisfaction right away.
bool BotPlayer::onMainScreen() const {
    return mainScreen(engine_) != nullptr && game::Global::userModel && game::Global::userModel->gameInfos;
}

// Engine time rather than wall-clock time: every deadline in this class is in game seconds, so a
// faster run keeps the same order of events.
double BotPlayer::now() const {
    return engine_.time().time;
}

// Sends a press and a release to the event system at the node's screen point instead of calling
// the node, so the input takes the same path as a finger's.
void BotPlayer::tap(engine::Node& node) {
    const engine::Vec2 point = engine::Canvas::screenPointOf(node);
    engine_.events().pointerDown(point);
    engine_.events().pointerUp(point);
}

// True says the tap was sent, not that it had an effect. Callers use false to leave their counters
// and state as they were.
bool BotPlayer::tapPath(const std::string& path) {
    engine::Node* n = engine_.scene().find(path);
    if (!n || !n->activeInHierarchy()) return false;
    tap(*n);
    return true;
}

void BotPlayer::watchMarket() {
    // The watched server wraps the network one and shares the gauge with this player. The callback
    // looks up the market state at the moment it is asked, so a yield follows the current fields;
    // without market state it answers with no value.
    game::MarketServer::install(std::make_shared<WatchedMarketServer>(
        std::make_shared<game::NetworkMarketServer>(), gauge_,
        [](int fieldIndex, int cropIndex) -> std::optional<int> {
            protocol::GameInfos* infos = game::market_ui::gameInfos();
            if (!infos) return std::nullopt;
            return WarehouseGauge::harvestYield(*infos, game::Global::gameConfig, fieldIndex, cropIndex);
        }));
}

// Matches pages by name: "Alert" anywhere in it, or AutoUnlockCrop, which lacks that word. The
// loop keeps the last match, since later siblings are drawn over earlier ones.
engine::Node* BotPlayer::openPage() const {
    game::Global* global = game::Global::instance();
    engine::Node* canvas = global ? global->mainCanvasTrans.get() : nullptr;
    if (!canvas) return nullptr;
    engine::Node* top = nullptr;
    for (engine::Node* child : canvas->children()) {
        const std::string& name = child->name();
        if (child->activeInHierarchy() &&
            (name.find("Alert") != std::string::npos || name == "AutoUnlockCrop"))
            top = child;
    }
    return top;
}

void BotPlayer::play() {
    if (!onMainScreen()) return;
    if (playTutorial()) return;
    // Taken again on each turn because capacity is worked out from the market state, which changes
    // during play.
    if (protocol::GameInfos* infos = game::market_ui::gameInfos())
        gauge_->setCapacity(WarehouseGauge::capacityOf(*infos, game::Global::gameConfig));
    serve();  // the cashier and the thieves go on under any page
    if (isVideoPlaying(engine_)) return;
    // An unlock begun in the seed panel counts once the market state confirms it. With a crop of
    // id 4 pending, an unlock_max of 3 keeps it waiting and 4 records it.
    if (!cropUnlocking_.empty()) {
        protocol::GameInfos* infos = game::market_ui::gameInfos();
        for (const protocol::CropPtr& crop : game::Global::gameConfig.crop)
            if (crop && crop->name == cropUnlocking_ && infos && infos->crop &&
                infos->crop->unlock_max >= crop->id) {
                counts_.cropUnlocks.push_back(cropUnlocking_);
                cropUnlocking_.clear();
            }
    }
    // A page with a new name starts the settle clock. If it is first seen at 10.0 s and turns come
    // every 0.25 s, the turns at 10.25 and 10.5 return early and the one at 10.75 handles it,
    // unless pageWaitUntil_ lies later.
    if (engine::Node* page = openPage()) {
        if (page->name() != pageName_) {
            pageName_ = page->name();
            pageOpenedAt_ = now();
        }
        if (now() - pageOpenedAt_ < kPageSettle || now() < pageWaitUntil_) return;
        onPage(*page);
        return;
    }
    // Forgetting the name makes the same page count as new when it opens again, so it gets a fresh
    // settle time.
    pageName_.clear();
    // The wait set by a page's handler still holds after the page has closed, which leaves time
    // for the answer to its last tap.
    if (now() < pageWaitUntil_) return;
    // The look comes before the harvest because harvesting depends on the stock the gauge knows.
    // It opens a panel, so the turn ends there.
    if (lookAtWarehouse()) return;
    harvestOrOpenSeeds();
    // The field tap may have opened a page; the main screen's buttons lie under it, so they are
    // left for a later turn.
    if (openPage()) return;
    call();
    if (unlockFacility()) return;
    if (lookAtTasks()) return;
    openBlessBag();
}

// True keeps the rest of the turn from running while the overlay is up, even when this turn taps
// nothing.
bool BotPlayer::playTutorial() {
    engine::Node* overlay = engine_.scene().find("GuideMask");
    game::GuideRectMask* mask = overlay ? overlay->getComponent<game::GuideRectMask>() : nullptr;
    if (!mask) {
        // The overlay's absence counts as finishing only after a step has been seen, so an account
        // that never gets the tutorial is not reported as having finished it.
        if (!counts_.tutorialSteps.empty()) counts_.tutorialFinished = true;
        return false;
    }
    const int step = static_cast<int>(mask->posType);
    // Compares with the last recorded step alone: staying on a step adds nothing, while coming
    // back to an earlier one is listed again.
    if (counts_.tutorialSteps.empty() || counts_.tutorialSteps.back() != step) {
        counts_.tutorialSteps.push_back(step);
        nextTutorialTap_ = now() + 0.8;  // a person reads the text first
    }
    if (now() < nextTutorialTap_) return true;
    // Spaces the taps by at least 0.6 s, whichever of the branches below makes the tap.
    nextTutorialTap_ = now() + 0.6;
    if (engine::Node* next = activeChild(*overlay, "Container/Bubble/Continue")) {
        tap(*next);
        return true;
    }
    if (mask->endsOnTap()) {
        // Anywhere on the dimming: near the top of the screen, away from the hole.
        engine::Canvas* canvas = engine::Canvas::of(*overlay);
        const engine::Vec2 point = canvas ? canvas->canvasPointToScreen({0, 500}) : engine::Vec2{10, 10};
        engine_.events().pointerDown(point);
        engine_.events().pointerUp(point);
        return true;
    }
    engine::Node* target = mask->target();
    // A target that is the mask's own minTrans, or is hidden or absent, gives nothing to tap yet;
    // the turn is still used up and the next one looks again.
    if (!target || target == mask->minTrans.get() || !target->activeInHierarchy()) return true;
    // The answer to the tap moves the tutorial on: the same element is tapped again only when nothing
    // happened for a long while (a second planting of the same field would be refused).
    if (target == tutorialTapped_.get() && now() < tutorialRetap_) return true;
    tap(*target);
    // Remembers the node together with a 20 s limit: tapped at 30 s, the same element is left
    // alone until 50 s, while a different target is tapped as soon as the 0.6 s spacing allows.
    tutorialTapped_ = target->ref();
    tutorialRetap_ = now() + 20;
    return true;
}

void BotPlayer::openBlessBag() {
    // Limits bag taps to one a second, since the bag may still be found in the scene on the turns
    // right after a tap.
    if (now() < nextBag_) return;
    // A person opens a bag that shows up; its dialog's video is watched in onPage.
    if (engine::Node* bag = engine_.scene().find("BlessBag")) {
        nextBag_ = now() + 1;
        tap(*bag);
        ++counts_.blessBags;
    }
}

void BotPlayer::onPage(engine::Node& page) {
    const std::string& name = page.name();
    // The default pause after handling a page. It is set before the dispatch so that a handler can
    // replace it with a longer one, such as 3 or 4 s for a video; set afterwards, it would cut
    // those short.
    pageWaitUntil_ = now() + 0.5;
    if (name == "AlertCrop") return onSeedPanel(page);
    if (name == "AlertUnlockCrop") return onCropUnlock(page);
    if (name == "AlertUnlockProp") return onFacilityUnlock(page);
    if (name == "AlertWarehouse") return onWarehouse(page);
    if (name == "AlertTask") return onTasks(page);
    if (name == "AlertReward") return onReward(page);
    if (name == "AlertDriveBird") {
        // A sparrow sits on the ripe crop: the video drives it away and the crop is harvested.
        if (engine::Node* watch = activeChild(page, "Panel/Watch")) {
            tap(*watch);
            ++counts_.sparrowVideos;
            pageWaitUntil_ = now() + 3;
            return;
        }
    }
    if (name == "AlertBlessBag")
        if (engine::Node* open = activeChild(page, "Panel/Open")) {
            // The ad plays over the game and closes by itself (headless); the server pays what the ad
            // network verified.
            tap(*open);
            ++counts_.videoTaps;
            pageWaitUntil_ = now() + 4;
            return;
        }
    if (name == "AutoUnlockCrop")
        if (engine::Node* plant = activeChild(page, "Panel/PlantButton")) return tap(*plant);
    if (name == "AlertAutoSaleInfo")
        if (engine::Node* take = activeChild(page, "Panel/Plain")) return tap(*take);
    // Reached by pages with no handler of their own and by the ones above whose expected button is
    // not active. Closing them keeps an unexpected dialog from stopping the play.
    closePage(page);
}

// Prefers the visible close button, as a person would; the direct close() serves pages without
// one.
void BotPlayer::closePage(engine::Node& page) {
    if (engine::Node* close = activeChild(page, "Panel/CloseButton")) {
        tap(*close);
        return;
    }
    if (auto* alert = page.getComponent<game::AlertHandler>()) alert->close();
}

// Acts on the first field in list order that has something to do, then returns. Fields that are
// busy, growing or too full to harvest are passed over, so they do not hold up the ones behind
// them.
void BotPlayer::harvestOrOpenSeeds() {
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
        const bool bird = field->status == protocol::PlantStatu::RipedBird;
        if (field->status == protocol::PlantStatu::Riped || bird) {
            // A crop that does not fit stays ripe on its field until the stall has sold enough.
            const std::optional<int> jin =
                WarehouseGauge::harvestYield(*infos, config, field->index, field->crop_index);
            // Without a known yield the harvest is skipped as well, because the gauge could not
            // tell whether it fits.
            if (!jin || !gauge_->fits(*jin)) continue;
            // Marked before the tap. Turns come far more often than every 3 s, and until the
            // answer arrives the field still looks ripe to them.
            fieldBusyUntil_[field->index] = now() + 3;
            market->fieldClickAction(field);  // the field's own tap
            // A field with a bird is not counted here: its tap leads to the bird dialog, which
            // onPage handles and counts as a sparrow video.
            if (!bird) ++counts_.harvests;
            return;  // one request per turn keeps the answers in order
        }
        if (field->status != protocol::PlantStatu::Harvest) continue;
        // Asks whether the money covers the seeds of at least one configured crop, unlocked or
        // not. It saves opening the panel in vain when money is short; onSeedPanel makes the
        // actual choice.
        bool affordable = false;
        for (const protocol::CropPtr& crop : config.crop)
            affordable = affordable || (crop && static_cast<float>(crop->plant_cost) <= money);
        if (!affordable) continue;
        fieldBusyUntil_[field->index] = now() + 3;
        market->fieldClickAction(field);  // opens the seed panel for this field
        return;
    }
}

void BotPlayer::onSeedPanel(engine::Node& page) {
    auto* table = page.getComponentInChildren<game::GrownTableView>();
    protocol::GameInfos* infos = game::market_ui::gameInfos();
    const protocol::UserModelPtr& user = game::Global::userModel;
    if (!table || !infos || !user) return closePage(page);
    const int unlockMax = infos->crop ? infos->crop->unlock_max : 0;
    // Finds the cell showing the given crop and returns its tappable background. Null means that
    // no cell of the table shows it or that the background is hidden.
    auto cellOf = [&](const protocol::CropPtr& crop) -> engine::Node* {
        for (const auto& ref : table->cells())
            if (game::VegeItemCell* cell = ref.get(); cell && cell->cropModel() == crop)
                return activeChild(cell->node(), "Bg");
        return nullptr;
    };
    // The next crop kind first, once its conditions are met with the seeds paid as well: its dialog
    // unlocks and plants it in one go.
    const auto& crops = game::Global::gameConfig.crop;
    // The position in the crop list serves as the crop's id here: with unlock_max 3 the candidate
    // is crops[4], and the bounds test ends the search once the last kind is unlocked.
    const std::size_t next = static_cast<std::size_t>(unlockMax + 1);
    if (next < crops.size() && crops[next]) {
        const protocol::CropPtr& kind = crops[next];
        // Both prices have to be covered together: 500 to unlock and 20 for the seeds need 520, so
        // that the planting after the unlock does not fail for want of money.
        if (user->satisfaction >= kind->unlock_satisfaction &&
            user->money >= kind->unlock_money + static_cast<float>(kind->plant_cost))
            if (engine::Node* cell = cellOf(kind)) {
                // Remembered so that play() can record the unlock when the market state shows it,
                // or onCropUnlock can drop it.
                cropUnlocking_ = kind->name;
                tap(*cell);
                return;
            }
    }
    // Else the dearest unlocked crop it can pay for.
    protocol::CropPtr choice;
    // Keeps the last crop that passes, which is the dearest as long as the list runs from cheap to
    // dear.
    for (const protocol::CropPtr& crop : crops)
        if (crop && crop->id <= unlockMax && static_cast<float>(crop->plant_cost) <= user->money)
            choice = crop;
    if (engine::Node* cell = choice ? cellOf(choice) : nullptr) {
        tap(*cell);
        ++counts_.plantings;
        return;
    }
    closePage(page);
}

void BotPlayer::onCropUnlock(engine::Node& page) {
    engine::Node* button = activeChild(page, "Panel/MainButton");
    // A text in the bottom tip means that a condition is still unmet, so the button is pressed
    // only when the tip is empty.
    if (button && textAt(page, "Panel/BottomTip").empty()) {
        tap(*button);  // closes the dialog; the seed panel plants the crop, which unlocks it
        ++counts_.plantings;
        pageWaitUntil_ = now() + 1;
        return;
    }
    // The attempt is given up, so play() must stop watching for this crop.
    cropUnlocking_.clear();
    closePage(page);
}

// True ends the turn: either a reward is being collected or the guide line was tapped to open the
// next unlock's dialog. The reward comes first because both use the same guide line.
bool BotPlayer::unlockFacility() {
    game::MainWindowHandle* screen = mainScreen(engine_);
    const protocol::UserModelPtr& user = game::Global::userModel;
    if (!screen || !user) return false;
    const std::string guide = "GameMain/MainCanvas/MainSafe/UnlockGuide";
    if (screen->unlockRewardMoney > 1) {
        // The reward of the last unlock waits on the guide line: a tap collects it.
        if (tapPath(guide)) ++counts_.unlockRewards;
        pageWaitUntil_ = now() + 1;
        return true;
    }
    protocol::FacilityPtr next = screen->willUnlockFacility;
    if (!next || next->unlock_satisfaction > user->satisfaction) return false;
    const float videoMoney = static_cast<float>(game::Global::gameConfig.video_money);
    const bool affordable = next->unlock_money <= user->money;
    // With video_money 100 and a price of 350, a player holding 280 is 70 short and goes ahead,
    // while one holding 240 is 110 short and waits.
    const bool oneVideoShort = game::Global::canDrawCash() && next->unlock_money - user->money <= videoMoney;
    if (!affordable && !oneVideoShort) return false;
    return tapPath(guide);
}

void BotPlayer::onFacilityUnlock(engine::Node& page) {
    auto* dialog = page.getComponent<game::AlertUnlockHandler>();
    engine::Node* button = activeChild(page, "Panel/MainButton");
    const std::string label = textAt(page, "Panel/MainButton/Label");
    const std::string tip = textAt(page, "Panel/BottomTip");
    const protocol::FacilityPtr prop = dialog ? dialog->facility() : nullptr;
    // The labels 使用中 (in use) and 使用 (use) belong to something already unlocked, so there is
    // nothing left to buy.
    if (!button || !prop || label == "使用中" || label == "使用") return closePage(page);
    // The label offers a video to make up the missing money. The name is kept so that the unlock
    // made on a later pass can be credited to the video.
    if (label == "看视频补足") {
        topUpPending_ = prop->name;
        tap(*button);
        pageWaitUntil_ = now() + 3;
        return;
    }
    if (tip.empty()) {
        // Unlocks on the server's answer, which closes the dialog.
        tap(*button);
        const std::string name = prop->name + "(" + std::to_string(prop->type_index) + ")";
        counts_.unlocks.push_back(name);
        // Counts as a top-up only when the video was watched for this same facility; the note is
        // cleared either way, so it cannot be credited to a later unlock.
        if (topUpPending_ == prop->name) counts_.videoTopUps.push_back(name);
        topUpPending_.clear();
        pageWaitUntil_ = now() + 1;
        return;
    }
    closePage(page);
}

bool BotPlayer::lookAtWarehouse() {
    // Two reasons to open the panel: the gauge wants a fresh stock figure, or the final check
    // asked for a label through readWarehouseLabel().
    if (!gauge_->wantsLook(now()) && !wantLabel_) return false;
    if (!tapPath("GameMain/MainCanvas/MainSafe/WarehouseButton")) return false;
    // Registered only after the tap went out. The returned number is handed back in onWarehouse,
    // so the gauge can match the answer or the failure to this look.
    warehouseLook_ = gauge_->lookSent(now());
    return true;
}

// Works over many calls: the first drops any earlier stock, later ones open the panel and let
// onWarehouse read it, and the call that finds a stock with the panel closed again returns true.
// After that the next call starts a new reading.
bool BotPlayer::readWarehouseLabel() {
    if (!onMainScreen()) return false;
    if (!wantLabel_) {
        wantLabel_ = true;
        labelStock_.reset();
    }
    // Only looks: the market is quiet by now, and nothing may move stock between the label and the
    // server's view.
    if (engine::Node* page = openPage()) {
        if (page->name() != pageName_) {
            pageName_ = page->name();
            pageOpenedAt_ = now();
        }
        if (now() - pageOpenedAt_ >= kPageSettle) onPage(*page);
        return false;
    }
    pageName_.clear();
    if (labelStock_) {
        wantLabel_ = false;
        return true;
    }
    lookAtWarehouse();
    return false;
}

void BotPlayer::onWarehouse(engine::Node& page) {
    auto* table = page.getComponentInChildren<game::WareHouseTableView>();
    engine::Label* weight = table ? table->weightLabel.get() : nullptr;
    // Static, so the pattern is built once. In 仓库容量：<#EB5C41>35</color>/200斤 the first group is
    // the stock, 35, and the second the capacity, 200. The stock may carry a minus sign.
    static const std::regex shown("仓库容量：<#EB5C41>(-?\\d+)</color>/(\\d+)斤");
    std::smatch m;
    const std::string text = weight ? weight->text() : std::string();
    // A label that does not match, or shows a capacity of 0, is taken as not filled yet; the page
    // stays open and is read again on a later turn.
    if (std::regex_match(text, m, shown) && std::stoi(m[2].str()) > 0) {
        const int stock = std::stoi(m[1].str());
        counts_.warehouseLabel = text;
        ++counts_.warehouseReads;
        labelStock_ = stock;
        gauge_->lookAnswered(warehouseLook_, stock);
        return closePage(page);
    }
    // Past the gauge's patience the look is reported as failed and the panel closed, so that a
    // label that never fills does not hold up the play.
    if (now() - pageOpenedAt_ > WarehouseGauge::kLookPatience) {
        gauge_->lookFailed(warehouseLook_);
        closePage(page);
    }
}

bool BotPlayer::lookAtTasks() {
    game::MainWindowHandle* screen = mainScreen(engine_);
    engine::Node* badge = screen ? screen->taskBadge.get() : nullptr;
    // nextTaskLook_ starts at 20, so the first look comes no earlier than 20 s into the game, and
    // later ones at least 30 s apart. The badge has to be showing as well.
    if (now() < nextTaskLook_ || !badge || !badge->activeInHierarchy()) return false;
    nextTaskLook_ = now() + 30;
    tasksTab_ = 0;
    return tapPath("GameMain/MainCanvas/MainSafe/TaskButton");
}

void BotPlayer::onTasks(engine::Node& page) {
    auto* table = page.getComponentInChildren<game::TaskTableView>();
    if (!table) return closePage(page);
    if (table->shownTab() != tasksTab_) {
        // The tab's list is on its way; one that never comes leaves the claims for the next look.
        if (now() - pageOpenedAt_ > 30) closePage(page);
        return;
    }
    const auto& rows = table->ItemsSource();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A claim just made shows until the list comes back: never the same task twice.
        if (rows[i].task.status != protocol::TaskStatu::UpToStandard || claimedTasks_.count(rows[i].task.id))
            continue;
        // Only a row with a cell on show has a button to tap; the others are passed over.
        auto* cell = dynamic_cast<game::TaskItemCell*>(table->visibleCell(static_cast<int>(i)));
        engine::Node* button = cell && cell->button ? &cell->button->node() : nullptr;
        if (!button || !button->activeInHierarchy()) continue;
        tap(*button);
        // The reward dialog does not say here which task it belongs to, so the name is kept for
        // onReward to record.
        pendingTask_ = rows[i].task.name;
        claimedTasks_.insert(rows[i].task.id);
        pageWaitUntil_ = now() + 1;
        return;
    }
    // With nothing left to claim on the first tab the second gets its turn. tasksTab_ changes
    // along with the tap, and the test above then waits for that tab's list.
    if (tasksTab_ == 0 && tapPath("GameMain/MainCanvas/AlertTask/Panel/Tabs/1")) {
        tasksTab_ = 1;
        pageWaitUntil_ = now() + 1;
        return;
    }
    closePage(page);
}

void BotPlayer::onReward(engine::Node& page) {
    // One claim plain, the next doubled by a video, then plain again.
    engine::Node* doubled = activeChild(page, "Panel/Double");
    engine::Node* plain = activeChild(page, "Panel/Plain");
    // Three claims A, B and C go plain, doubled, plain. If the double button is not active for B,
    // B is taken plain and C gets the chance.
    if (doubled && !counts_.plainClaims.empty() && counts_.doubledClaims.empty()) {
        tap(*doubled);
        counts_.doubledClaims.push_back(pendingTask_);
        pageWaitUntil_ = now() + 4;
        return;
    }
    if (plain) {
        tap(*plain);
        counts_.plainClaims.push_back(pendingTask_);
        return;
    }
    closePage(page);
}

void BotPlayer::serve() {
    game::Global* global = game::Global::instance();
    if (!global) return;
    // A tapped customer counts as served once its id is gone from the cashier queue. This runs
    // before the page test below, so departures are noticed while a dialog is open too.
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
    if (openPage()) return;  // a dialog covers the street
    if (game::MainWindowHandle* screen = mainScreen(engine_))
        if (engine::Node* bubble = screen->getPayIconTrans()) {
            tap(*bubble);
            ++counts_.payTaps;
            // The bubble is credited to the customer at the head of the queue. The ids form a set,
            // so tapping again for the same customer still counts one served.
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
    // Holds back while calling runs by itself, while freeCallCount is below callCount, and for 2 s
    // after the last attempt.
    if (!screen || screen->autoCalling || screen->freeCallCount < screen->callCount || now() < nextCall_)
        return;
    nextCall_ = now() + 2;  // a person's pace: a tap every two seconds
    if (tapPath("GameMain/MainCanvas/MainSafe/CallButton")) ++counts_.calls;
}

}  // namespace bot
