// Shelves: drawing, picks and shelf answers, and turning dispatched slots into a walking path.
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketServer.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/Role.h"
#include "game/market/ShelfHandler.h"

namespace game {

namespace {
engine::Node* shelfDrawing(const PropHandler::NodeList& anchors, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= anchors.size()) return nullptr;
    engine::Node* anchor = anchors[static_cast<std::size_t>(index)].get();
    return anchor ? anchor->findChild("Shelf") : nullptr;
}
}  // namespace

void PropHandler::refreshShelves() {
    for (std::size_t i = 0; i < shelfTagTrans.size(); ++i) updateSingleShelf(static_cast<int>(i), false);
}

void PropHandler::updateSingleShelf(int index, bool unlocked) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    engine::Node* drawing = shelfDrawing(shelfTagTrans, index);
    if (!infos || !drawing) return;
    protocol::FacilityPtr model = GameInfosOps::getUsingFacility(*infos, Global::gameConfig, index + 13);
    if (model) {
        market_ui::setActive(drawing, true);
        if (auto* handler = drawing->getComponent<ShelfHandler>()) handler->refreshData(model);
    } else {
        market_ui::setActive(drawing, false);
    }
    if (!unlocked) return;
    // A shelf just unlocked: its stock comes with the refresh.
    lookAtShelves();
    playUnlockEffect({drawing->ref()});
}

void PropHandler::lookAtShelves() {
    engine::Ref<PropHandler> self(this);
    const ShelfLedger::Ticket ticket = shelfLedger.ask();
    MarketServer::current().shelfRefresh([self, ticket](protocol::GamePartInfoPtr data, int) {
        PropHandler* handler = self.get();
        if (!handler) return;
        handler->applyShelves(ticket, data ? data->shelf : std::vector<protocol::ShelfStatuPtr>{});
        if (data && !data->shelf.empty()) handler->refreshShelves();
    });
}

void PropHandler::applyShelves(const ShelfLedger::Ticket& ticket,
                               std::vector<protocol::ShelfStatuPtr> shelves) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    static const std::vector<protocol::ShelfStatuPtr> kNoShelves;
    // By reference: the stall's shelves are only read here.
    const bool lookAgain = shelfLedger.settle(ticket, shelves, infos ? infos->shelf : kNoShelves);
    if (infos && !shelves.empty()) GameInfosOps::refreshAllShelf(*infos, &shelves);
    // Some answer could not speak for a slot and the stall may show it otherwise than the server has it;
    // with nothing that empties a slot on its way any more, one look settles it.
    if (lookAgain) {
        engine::logInfo("shelves: an answer left slots in doubt; asking how the shelves are");
        lookAtShelves();
    }
}

void PropHandler::pickCropsFromShelf(const protocol::ShelfCropPtr& shelfCrop,
                                     protocol::ShelfEventType eventType,
                                     std::function<void(bool)> resultAction) {
    // The slot may have been emptied by an answer since the role chose it (the pick waits a second after
    // the check on arrival): there is nothing left to take, and an empty slot is no crop to report.
    if (!shelfCrop || shelfCrop->cropNum < 0) {
        if (resultAction) resultAction(false);
        return;
    }
    engine::Ref<PropHandler> self(this);
    const int shelfNum = shelfCrop->shelfNum;
    const int cropNum = shelfCrop->cropNum;
    // The crop is in the role's hands now. Until the server answers this pick, the slot counts as empty
    // (the ledger keeps it so against answers written before the pick ran), so no other role is sent to
    // a crop that is already gone.
    shelfCrop->cropNum = -1;
    shelfCrop->dispatched = false;
    if (protocol::GameInfos* infos = market_ui::gameInfos()) {
        // The stall's own record of the slot, should the role hold an older one.
        const auto shelf = static_cast<std::size_t>(shelfNum);
        const auto slot = static_cast<std::size_t>(shelfCrop->posInShelf);
        if (shelf < infos->shelf.size() && infos->shelf[shelf] &&
            slot < infos->shelf[shelf]->shelfCrops.size())
            if (const protocol::ShelfCropPtr& record = infos->shelf[shelf]->shelfCrops[slot]) {
                record->cropNum = -1;
                record->dispatched = false;
            }
    }
    const ShelfLedger::Ticket ticket = shelfLedger.empty(shelfNum, shelfCrop->posInShelf);
    MarketServer::current().shelfPick(
        eventType, shelfNum, cropNum, MarketHooks::instance().uid(), shelfCrop->posInShelf,
        [self, shelfNum, ticket, resultAction](protocol::GamePartInfoPtr data, int) {
            PropHandler* handler = self.get();
            if (handler)
                handler->applyShelves(ticket, data ? data->shelf : std::vector<protocol::ShelfStatuPtr>{});
            if (!handler || !data || data->shelf.empty() || !market_ui::gameInfos()) {
                if (resultAction) resultAction(false);
                return;
            }
            // Balances in a pick answer are not shown; the payment brings them.
            handler->updateSingleShelf(shelfNum, false);
            if (Global* global = Global::instance()) global->playAudio(GameAudioType::pick);
            if (resultAction) resultAction(true);
        });
}

const PropHandler::NodeList& PropHandler::shelfSpots(int shelfNum) const {
    switch (shelfNum) {
        case 1:
            return shelf1CropTrans;
        case 2:
            return shelf2CropTrans;
        case 3:
            return shelf3CropTrans;
        case 4:
            return shelf4CropTrans;
        default:
            return shelf0CropTrans;
    }
}

void PropHandler::dispatchPickTask(Role& role, const ShelfCropList& shelfCrops) {
    role.walkPosList.clear();
    for (const protocol::ShelfCropPtr& slot : shelfCrops) {
        if (!slot) continue;
        slot->dispatched = true;
        if (!shelfDrawing(shelfTagTrans, slot->shelfNum)) continue;
        const NodeList& spots = shelfSpots(slot->shelfNum);
        // Slots s and 7 - s face each other across the shelf and share one standing spot.
        const int s = slot->posInShelf < 4 ? slot->posInShelf : 7 - slot->posInShelf;
        if (s < 0 || static_cast<std::size_t>(s) >= spots.size() || !spots[static_cast<std::size_t>(s)])
            continue;
        RolePosition p;
        p.value = spots[static_cast<std::size_t>(s)]->worldPosition();
        p.type = slot->shelfNum == 0 || slot->shelfNum == 1 ? RolePosType::PickBottom : RolePosType::PickTop;
        p.shelfCrop = slot;
        role.walkPosList.push_back(std::move(p));
    }
    auto street = [this](std::size_t i) {
        return i < streetPosList.size() && streetPosList[i] ? streetPosList[i]->worldPosition()
                                                            : engine::Vec3{};
    };
    if (role.roleType != RoleType::thief)
        role.walkPosList.push_back({street(2), RolePosType::Cashier, nullptr});
    role.walkPosList.push_back({street(3), RolePosType::end, nullptr});
    role.popNextPosition();
}

}  // namespace game
