#include "game/market/GameInfosOps.h"

#include <algorithm>
#include <memory>

namespace game {

namespace {
template <class T>
std::shared_ptr<T> entryAt(const std::vector<std::shared_ptr<T>>& list, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(position)];
}
}  // namespace

protocol::BuildStatuPtr GameInfosOps::getPropStatu(const protocol::GameInfos& infos, int typeIndex) {
    if (typeIndex > 12) return entryAt(infos.shelf, typeIndex - 13);
    if (typeIndex < 7) return entryAt(infos.facility, typeIndex);
    return entryAt(infos.field, typeIndex - 7);
}

protocol::FacilityPtr GameInfosOps::getUsingFacility(const protocol::GameInfos& infos,
                                                     protocol::GameConfig& config, int typeIndex) {
    protocol::BuildStatuPtr status = getPropStatu(infos, typeIndex);
    if (!status || status->use < 0) return nullptr;
    // A model id the configuration lacks is the server breaking its contract; the facility is then
    // drawn as not built rather than read past the list.
    return config.getFacility(typeIndex, status->use);
}

std::pair<ShelfCropList, AllShelfStatu> GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(
    protocol::GameInfos& infos, int expectPickWeight, int pickWeightPerShelf) {
    std::vector<ShelfCropList> candidates;
    int cropCount = 0;
    int available = 0;
    int shelvesInUse = 0;
    for (const protocol::ShelfStatuPtr& shelf : infos.shelf) {
        if (!shelf || shelf->use < 0) continue;
        ++shelvesInUse;
        ShelfCropList free;
        for (const protocol::ShelfCropPtr& slot : shelf->shelfCrops) {
            if (!slot || slot->cropNum < 0) continue;
            ++cropCount;
            if (!slot->dispatched) free.push_back(slot);
        }
        // The two front shelves are walked from their far end, so a customer works towards the cashier.
        if (shelf->index == 0 || shelf->index == 1) std::reverse(free.begin(), free.end());
        if (!free.empty()) {
            available += static_cast<int>(free.size());
            candidates.push_back(std::move(free));
        }
    }

    AllShelfStatu statu = AllShelfStatu::Few;
    if (cropCount <= 0)
        statu = AllShelfStatu::Empty;
    else if (cropCount == 8 * shelvesInUse)
        statu = AllShelfStatu::Full;

    ShelfCropList result;
    if (available > expectPickWeight) {
        dealUndispatchShelfCrops(expectPickWeight, std::max(1, pickWeightPerShelf), candidates, result);
    } else {
        for (ShelfCropList& list : candidates) result.insert(result.end(), list.begin(), list.end());
    }

    if (result.empty()) {
        // Everything is promised already: release the promises so the next visitor can be given them.
        for (const protocol::ShelfStatuPtr& shelf : infos.shelf)
            if (shelf)
                for (const protocol::ShelfCropPtr& slot : shelf->shelfCrops)
                    if (slot) slot->dispatched = false;
    }
    return {std::move(result), statu};
}

void GameInfosOps::dealUndispatchShelfCrops(int expectPickWeight, int pickWeightPerShelf,
                                            std::vector<ShelfCropList>& undispatchedList,
                                            ShelfCropList& dispatchShelfCrops) {
    const bool forward = expectPickWeight % 2 == 0;
    const int count = static_cast<int>(undispatchedList.size());
    const int perShelf = std::max(1, pickWeightPerShelf);
    while (true) {
        bool tookAny = false;
        for (int k = 0; k < count; ++k) {
            ShelfCropList& list = undispatchedList[static_cast<std::size_t>(forward ? k : count - 1 - k)];
            if (list.empty()) continue;
            const int take = std::min(perShelf, static_cast<int>(list.size()));
            int taken = 0;
            for (; taken < take; ++taken) {
                dispatchShelfCrops.push_back(list[static_cast<std::size_t>(taken)]);
                tookAny = true;
                if (static_cast<int>(dispatchShelfCrops.size()) >= expectPickWeight) {
                    list.erase(list.begin(), list.begin() + taken + 1);
                    return;
                }
            }
            list.erase(list.begin(), list.begin() + taken);
        }
        // Callers only come here with more candidates than wished for; an exhausted list ends the turns
        // instead of spinning.
        if (!tookAny) return;
    }
}

void GameInfosOps::refreshAllShelf(protocol::GameInfos& infos,
                                   const std::vector<protocol::ShelfStatuPtr>* newShelfStatus) {
    // A shelf the answer adds gets its slot records too, so it can be dispatched at once.
    const std::size_t count =
        newShelfStatus ? std::max(infos.shelf.size(), newShelfStatus->size()) : infos.shelf.size();
    for (std::size_t i = 0; i < count; ++i) {
        const protocol::ShelfStatuPtr current = i < infos.shelf.size() ? infos.shelf[i] : nullptr;
        if (newShelfStatus) {
            if (i >= newShelfStatus->size()) continue;
            const protocol::ShelfStatuPtr& fresh = (*newShelfStatus)[i];
            if (!fresh) continue;
            // Taken before the slots are rebuilt: an answer may hand back the very shelf object we hold.
            const ShelfCropList held = current ? current->shelfCrops : ShelfCropList{};
            configShelfCrops(*fresh, static_cast<int>(i));
            syncShelfCropDispatchInfo(*fresh, held);
        } else if (current) {
            configShelfCrops(*current, static_cast<int>(i));
        }
    }
    if (newShelfStatus) {
        // An answer with a null entry keeps the shelf it had, so a broken answer loses nothing.
        std::vector<protocol::ShelfStatuPtr> replaced = *newShelfStatus;
        for (std::size_t i = 0; i < replaced.size(); ++i)
            if (!replaced[i] && i < infos.shelf.size()) replaced[i] = infos.shelf[i];
        infos.shelf = std::move(replaced);
    }
}

void GameInfosOps::configShelfCrops(protocol::ShelfStatu& shelf, int shelfIndex) {
    if (shelf.crops.empty()) return;
    ShelfCropList slots;
    slots.reserve(shelf.crops.size());
    for (std::size_t i = 0; i < shelf.crops.size(); ++i)
        slots.push_back(
            std::make_shared<protocol::ShelfCrop>(shelfIndex, static_cast<int>(i), shelf.crops[i], false));
    shelf.shelfCrops = std::move(slots);
}

void GameInfosOps::syncShelfCropDispatchInfo(protocol::ShelfStatu& shelf,
                                             const ShelfCropList& oldShelfCrops) {
    const std::size_t n = std::min(oldShelfCrops.size(), shelf.shelfCrops.size());
    for (std::size_t j = 0; j < n; ++j) {
        const protocol::ShelfCropPtr& old = oldShelfCrops[j];
        protocol::ShelfCropPtr& fresh = shelf.shelfCrops[j];
        if (!old || !fresh) continue;
        if (fresh->cropNum < 0) {
            // A role still walking to this slot holds the old record: writing the emptiness there is
            // how it learns the crop is gone.
            old->cropNum = fresh->cropNum;
            fresh->dispatched = false;
        } else if (old->cropNum >= 0) {
            // The slot still holds a crop, though maybe another one (the server restocks a slot as soon as
            // it is picked). The record a walking role holds stays the slot's record, promise and all, and
            // shows what lies there now: the role picks and reports the crop the server has in that slot,
            // however many answers arrive on its way.
            old->cropNum = fresh->cropNum;
            fresh = old;
        } else {
            fresh->dispatched = false;
        }
    }
}

}  // namespace game
