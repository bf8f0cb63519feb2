// The facility pictures of the market and their unlock effect.
#include <fmt/format.h>

#include "engine/asset/Assets.h"
#include "engine/ui/Image.h"
#include "game/frame/Global.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"

namespace game {

namespace {
// Draws the market's facilities from the model in use for each type, 0 for the cashier up to 6 for
// the scarecrow. Each refresh asks modelInUse, which gives null when the game state is not there
// or no model is found, then picks the picture by model number and, if just unlocked, plays the
// effect. What a null model means differs: cashier, pipe and fence are hidden, warehouse, wall and
// street keep their current picture, and the scarecrow shows a placeholder.
protocol::FacilityPtr modelInUse(int typeIndex) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    return infos ? GameInfosOps::getUsingFacility(*infos, Global::gameConfig, typeIndex) : nullptr;
}

// Needs a model, so callers check for null first. Picture numbers start at 1 while ids start at 0:
// house with id 0 gives Images/facilities/house_1.
std::string picture(const char* kind, const protocol::FacilityPtr& model) {
    return fmt::format("Images/facilities/{}_{}", kind, model->id + 1);
}

// A missing image gives an empty reference, which playUnlockEffect skips.
engine::Ref<engine::Node> nodeOf(const engine::Ref<engine::Image>& image) {
    return image ? image->node().ref() : engine::Ref<engine::Node>{};
}
}  // namespace

void PropHandler::refreshCashier(bool unlocked) {
    protocol::FacilityPtr model = modelInUse(0);
    market_ui::setActive(cashierIcon, static_cast<bool>(model));
    // The automatic service icon belongs to the cashier and is hidden along with it.
    market_ui::setActive(autoServiceIcon, static_cast<bool>(model));
    if (!model) return;
    market_ui::setSprite(cashierIcon.get(), fmt::format("Images/facilities/cashier_goods_{}", model->id + 1));
    if (unlocked) playUnlockEffect({nodeOf(cashierIcon)});
}

void PropHandler::refreshWareHouse(bool unlocked) {
    protocol::FacilityPtr model = modelInUse(1);
    if (!model) return;
    market_ui::setSprite(wareHouseIcon.get(), picture("house", model));
    if (unlocked) playUnlockEffect({nodeOf(wareHouseIcon)});
}

void PropHandler::refreshWall(bool unlocked) {
    protocol::FacilityPtr model = modelInUse(2);
    if (!model) return;
    market_ui::setSprite(wallIcon.get(), picture("wall", model));
    if (unlocked) playUnlockEffect(wallEffectParentTrans);
}

void PropHandler::refreshStreet(bool unlocked) {
    protocol::FacilityPtr model = modelInUse(3);
    if (!model) return;
    market_ui::setSprite(streetIcon.get(), picture("street", model));
    // The effect plays at every street position, not on the street picture itself.
    if (unlocked) playUnlockEffect(streetPosList);
}

void PropHandler::refreshPipe(bool unlocked) {
    protocol::FacilityPtr model = modelInUse(4);
    const bool built = static_cast<bool>(model);
    market_ui::setActive(pipleIcon, built);
    market_ui::setActive(waterTrans1, built);
    market_ui::setActive(waterTrans2, built);
    if (!built) return;
    market_ui::setSprite(pipleIcon.get(), picture("pipe", model));
    if (unlocked) {
        // The water sound marks the unlocking only; an ordinary redraw stays silent.
        if (Global* global = Global::instance()) global->playAudio(GameAudioType::water);
        playUnlockEffect({nodeOf(pipleIcon)});
    }
}

void PropHandler::refreshFence(bool unlocked) {
    protocol::FacilityPtr model = modelInUse(5);
    const bool built = static_cast<bool>(model);
    market_ui::setActive(fenceTop, built);
    market_ui::setActive(fenceBottom, built);
    if (!built) return;
    market_ui::setSprite(fenceTop.get(), picture("fence", model));
    // The lower fence has its own picture beside the upper one: id 1 uses fence_2 above and
    // fence_2_1 below.
    market_ui::setSprite(fenceBottom.get(), picture("fence", model) + "_1");
    if (unlocked) playUnlockEffect(fenceEffectParentTrans);
}

// The scarecrow spot is never hidden, and its unlock effect does not depend on a model being
// found.
void PropHandler::refreshScarecrow(bool unlocked) {
    protocol::FacilityPtr model = modelInUse(6);
    market_ui::setSprite(scarecrowIcon.get(),
                         model ? picture("scarecrow", model) : "Images/facilities/scarecrow_step", true);
    if (unlocked) playUnlockEffect({nodeOf(scarecrowIcon)});
}

void PropHandler::playUnlockEffect(const NodeList& parentTransList) {
    engine::Engine& engine = engine::Engine::current();
    for (const engine::Ref<engine::Node>& parent : parentTransList)
        if (engine::Node* node = parent.get())
            engine.assets().spawn(assetPath(GameAsset::UnlockEffect), engine.scene(), node);
}

}  // namespace game
