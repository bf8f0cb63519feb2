// Shelves: drawing, picks and shelf answers, and turning dispatched slots into a walking path.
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
    engine::Ref<PropHandler> self(this);
    MarketServer::current().shelfRefresh([self, index](protocol::GamePartInfoPtr data, int) {
        PropHandler* handler = self.get();
        protocol::GameInfos* state = market_ui::gameInfos();
        if (!handler || !data || data->shelf.empty() || !state) return;
        handler->applyShelves(data->shelf);
        if (engine::Node* shelf = shelfDrawing(handler->shelfTagTrans, index))
            if (auto* drawn = shelf->getComponent<ShelfHandler>())
                drawn->refreshData(GameInfosOps::getUsingFacility(*state, Global::gameConfig, index + 13));
    });
    playUnlockEffect({drawing->ref()});
}

void PropHandler::applyShelves(const std::vector<protocol::ShelfStatuPtr>& shelves) {
    if (protocol::GameInfos* infos = market_ui::gameInfos()) GameInfosOps::refreshAllShelf(*infos, &shelves);
    holdPicksInFlight();
}

void PropHandler::holdPicksInFlight() {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!infos) return;
    // Requests go out side by side: an answer to one sent before a pick can arrive after the pick
    // went out and still show the crop on its slot. Offered again, it would send another role to a
    // crop the server no longer has, and that pick would be refused.
    for (const auto& [slot, count] : picksInFlight) {
        const auto [shelfNum, position] = slot;
        if (shelfNum < 0 || static_cast<std::size_t>(shelfNum) >= infos->shelf.size()) continue;
        const protocol::ShelfStatuPtr& shelf = infos->shelf[static_cast<std::size_t>(shelfNum)];
        if (!shelf || position < 0 || static_cast<std::size_t>(position) >= shelf->shelfCrops.size())
            continue;
        if (const protocol::ShelfCropPtr& record = shelf->shelfCrops[static_cast<std::size_t>(position)]) {
            record->cropNum = -1;
            record->dispatched = false;
        }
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
    // The crop is in the role's hands now. Until the server answers with the slot restocked, the slot
    // counts as empty, so no other role is sent to a crop that is already gone.
    shelfCrop->cropNum = -1;
    shelfCrop->dispatched = false;
    const std::pair<int, int> slot{shelfNum, shelfCrop->posInShelf};
    ++picksInFlight[slot];
    holdPicksInFlight();
    MarketServer::current().shelfPick(
        eventType, shelfNum, cropNum, MarketHooks::instance().uid(), shelfCrop->posInShelf,
        [self, shelfNum, slot, resultAction](protocol::GamePartInfoPtr data, int) {
            PropHandler* handler = self.get();
            if (handler) {
                // This answer (or its failure) is the news about the slot from now on.
                auto it = handler->picksInFlight.find(slot);
                if (it != handler->picksInFlight.end() && --it->second <= 0) handler->picksInFlight.erase(it);
            }
            if (!handler || !data || data->shelf.empty() || !market_ui::gameInfos()) {
                if (resultAction) resultAction(false);
                return;
            }
            // Balances in a pick answer are not shown; the payment brings them.
            handler->applyShelves(data->shelf);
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
