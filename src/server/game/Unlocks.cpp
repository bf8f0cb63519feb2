/*
 * Sells unlocks of facility variants and crops, switches between owned variants and proposes the
 * next purchase. Each type has a BuildState in which unlockMax is the highest variant owned and
 * use the one shown, with negative values for none. unlockFacility completes its checks before it
 * takes money, then applies the side effects of a first purchase to shelves and fields.
 * guideProposal reads the same state without changing it; the tutorial uses it to decide how much
 * money and satisfaction to top up.
 */
#include "server/game/Unlocks.h"

#include "server/game/ApiError.h"
#include "server/game/Market.h"
#include "server/game/Views.h"

namespace server {

using protocol::ErrorCode;
using protocol::Json;

namespace {

constexpr int kMaxIndex = 1000000;

}  // namespace

Json Unlocks::unlockFacility(PlayerTurn& turn, const Params& params) {
    const int type = params.integer("type", 0, kCropTypeIndex);
    const int index = params.integer("index", 0, kMaxIndex);
    auto& s = turn.state;
    BuildState& build = s.status(type);
    int needSatisfaction = 0;
    Cents price = 0;
    const VariantDef* variant = nullptr;
    if (type == kCropTypeIndex) {
        const auto& crops = turn.content.crops();
        if (index >= static_cast<int>(crops.size()))
            throw ApiError(ErrorCode::Para, "no such crop", "参数错误");
        const CropDef& crop = crops[static_cast<std::size_t>(index)];
        needSatisfaction = crop.unlockSatisfaction;
        price = crop.unlockMoney;
    } else {
        const auto& variants = turn.content.variants(type);
        if (index >= static_cast<int>(variants.size()))
            throw ApiError(ErrorCode::Para, "no such variant", "参数错误");
        variant = &variants[static_cast<std::size_t>(index)];
        needSatisfaction = variant->unlockSatisfaction;
        price = variant->unlockMoney;
    }
    // Owning a variant includes the lower ones: with unlockMax 2, indexes 0 to 2 are refused here.
    if (index <= build.unlockMax)
        throw ApiError(ErrorCode::UnlockAlreadyErr, "already unlocked", "已经解锁过了");
    if (s.satisfaction < needSatisfaction)
        throw ApiError(ErrorCode::UnlockStfErr, "satisfaction too low", "满意度不足");
    if (s.money < price) throw ApiError(ErrorCode::UnlockMoneyErr, "not enough money", "钞票不足");
    // Crops leave here: they bring no satisfaction, red packet or pending reward.
    if (type == kCropTypeIndex) {
        unlockCrop(turn, index);
        return Views::gamePartInfo(turn, false, 0);
    }
    turn.change(Currency::money, -price, "unlock");
    // Read before use is overwritten below; afterwards the first purchase could no longer be told
    // from an upgrade.
    const bool wasLocked = build.use < 0;
    build.unlockMax = index;
    build.use = index;
    Cents reward = 0;
    if (variant) {
        s.satisfaction += variant->gainSatisfaction;
        if (turn.canDrawCash()) turn.change(Currency::redPacket, variant->gainRedPacket, "unlock");
        // Rewards add up: a client that still holds an earlier one claims that and leaves the rest
        // waiting here; one that lost its own (a restart) takes the whole amount from this answer.
        s.pendingUnlockReward += variant->gainMoney;
        // The answer carries the total: 300 cents waiting plus a gain of 200 reports 500.
        // Progress::userUpdate pays it out and lowers it.
        reward = s.pendingUnlockReward;
    }
    const bool shelf = type >= 13 && type < kCropTypeIndex;
    // Only a shelf's first purchase restocks; an upgrade leaves the goods alone.
    if (shelf && wasLocked) Market::restock(s);
    // Types 7 to 12 are fields 0 to 5, so type 9 resets field 2. Upgrading a field keeps its
    // status and so its crop.
    if (type >= 7 && type < 13 && wasLocked) s.field[static_cast<std::size_t>(type - 7)].status = 0;
    return Views::gamePartInfo(turn, shelf, reward);
}

// Does no checks of its own: the caller must have established that cropId is in range and
// affordable. With too little money change throws before the crop state is touched.
void Unlocks::unlockCrop(PlayerTurn& turn, int cropId) {
    turn.change(Currency::money, -turn.content.crops()[static_cast<std::size_t>(cropId)].unlockMoney,
                "unlock");
    turn.state.crop.unlockMax = cropId;
    turn.state.crop.use = cropId;
}

// The crop kind in use is the one customers favour, which the market decides: no player switches it.
Json Unlocks::useFacility(PlayerTurn& turn, const Params& params) {
    const int type = params.integer("type", 0, kCropTypeIndex - 1);
    const int index = params.integer("index", 0, kMaxIndex);
    BuildState& build = turn.state.status(type);
    // For a type not yet bought unlockMax is negative, so even index 0 is refused.
    if (index > build.unlockMax) throw ApiError(ErrorCode::UnlockNotErr, "variant not unlocked", "还未解锁");
    build.use = index;
    return Views::normalResult(turn);
}

Unlocks::Proposal Unlocks::guideProposal(const PlayerTurn& turn) {
    // The tutorial has its new player buy the cashier: until that player has one, it comes first.
    if (turn.state.tutorialStart && turn.state.status(0).unlockMax < 0 && !turn.content.variants(0).empty())
        return {0, &turn.content.variants(0)[0]};
    Proposal best;
    for (int type = 0; type < kCropTypeIndex; ++type) {
        const auto& variants = turn.content.variants(type);
        // Only the variant right after the highest owned one is considered per type; a type with
        // none left is skipped.
        const int next = turn.state.status(type).unlockMax + 1;
        if (next < 0 || next >= static_cast<int>(variants.size())) continue;
        const VariantDef& candidate = variants[static_cast<std::size_t>(next)];
        // Lowest satisfaction wins, then lowest price: of 50/300 and 50/200 the second is chosen.
        // On a full tie the lower type stays, as both comparisons are strict.
        if (!best.variant || candidate.unlockSatisfaction < best.variant->unlockSatisfaction ||
            (candidate.unlockSatisfaction == best.variant->unlockSatisfaction &&
             candidate.unlockMoney < best.variant->unlockMoney))
            best = {type, &candidate};
    }
    return best;
}

Json Unlocks::unlockGuide(PlayerTurn& turn) {
    const Proposal proposal = guideProposal(turn);
    Json j = Json::object();
    if (proposal.variant) {
        // A copy, because type_index is added to it and the content is shared. With nothing left
        // to propose the answer is an empty object.
        Json info = proposal.variant->wire;
        info["type_index"] = proposal.typeIndex;
        j["info"] = std::move(info);
    }
    return j;
}

}  // namespace server
