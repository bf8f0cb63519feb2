// The field row: drawing, the status bubble and ripeness check, sparrows, taps, status changes,
// planting and mature-at-once.
#include <any>
#include <optional>

#include <fmt/format.h>

#include "engine/asset/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/frame/NotificationCenter.h"
#include "game/market/GrownHandler.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketServer.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "protocol/records/ADEventType.h"
#include "protocol/records/StatisticsFacility.h"
#include "protocol/wire/ErrorCode.h"

namespace game {

using protocol::PlantStatu;

namespace {

// Keeps the field row in step with the field records, which the server confirms for most changes.
// A tap goes through fieldClickAction to a page or a request, and the answer changes the record
// and calls updateSingleField, which redraws the picture, plant and bubble. The bubble step also
// notices crops that ripened and may send sparrows, sharing the global ripe counter with the other
// draws. Field i is facility type i + 7, a negative use marks a locked field, and Harvest is the
// state of an empty field ready for planting.
protocol::FieldStatuPtr fieldAt(int index) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!infos || index < 0 || static_cast<std::size_t>(index) >= infos->field.size()) return nullptr;
    return infos->field[static_cast<std::size_t>(index)];
}

// A crop index is a position in the configured crop list, while planting stores the crop's id in
// the same field, so ids and positions must agree. The pointer is borrowed from the configuration,
// and an index outside the list gives null.
const protocol::Crop* cropOf(int cropIndex) {
    const auto& crops = Global::gameConfig.crop;
    if (cropIndex < 0 || static_cast<std::size_t>(cropIndex) >= crops.size()) return nullptr;
    return crops[static_cast<std::size_t>(cropIndex)].get();
}

}  // namespace

void PropHandler::refreshFields(bool isColdLaunch) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!infos) return;
    for (std::size_t i = 0; i < infos->field.size(); ++i)
        updateSingleField(static_cast<int>(i), false, isColdLaunch);
}

// Safe to repeat: the sign, button, plant and bubble are looked up first and made only when
// absent. An index without both an icon and a record is ignored.
void PropHandler::updateSingleField(int index, bool unlocked, bool isColdLaunch) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!infos || index < 0 || static_cast<std::size_t>(index) >= fieldIcons.size()) return;
    engine::Image* fieldImage = fieldIcons[static_cast<std::size_t>(index)].get();
    protocol::FieldStatuPtr record = fieldAt(index);
    if (!fieldImage || !record) return;
    protocol::FacilityPtr model = GameInfosOps::getUsingFacility(*infos, Global::gameConfig, index + 7);
    // Level 0 is the picture of a field with no model in use; ids start at 0, so the first model
    // is level 1.
    const int level = model ? model->id + 1 : 0;

    // The expansion sign stands on the first locked field.
    int firstLocked = -1;
    engine::Node* sign = nullptr;
    // Looks through the whole row, because the sign may still stand on a field that has since been
    // unlocked.
    for (std::size_t i = 0; i < fieldIcons.size(); ++i) {
        engine::Image* image = fieldIcons[i].get();
        protocol::FieldStatuPtr field = fieldAt(static_cast<int>(i));
        if (firstLocked < 0 && field && field->use < 0) firstLocked = static_cast<int>(i);
        if (!sign && image) sign = image->node().findChild("ExtendIcon");
    }
    if (firstLocked >= 0) {
        if (!sign) {
            engine::Engine& engine = engine::Engine::current();
            if (engine::Node* made = engine.assets().spawn(assetPath(GameAsset::ExtendIcon), engine.scene(),
                                                           &fieldImage->node()))
                made->setName("ExtendIcon");
        } else if (engine::Image* target = fieldIcons[static_cast<std::size_t>(firstLocked)].get()) {
            sign->setParent(&target->node(), false);
            sign->rectLayout().anchoredPosition = {0, 20};
        }
    } else if (sign) {
        // No locked field is left, so the sign has nothing more to offer.
        engine::destroy(sign);
    }

    market_ui::setSprite(fieldImage, fmt::format("Images/facilities/field_{}", level));
    // Puts a locked field in the empty state, so that no plant is made for it below.
    if (record->use < 0) record->status = PlantStatu::Harvest;

    // The button and its listener are added on the first draw only; without this check each redraw
    // would add another listener and one tap would act several times.
    if (!fieldImage->getComponent<engine::Button>()) {
        auto* button = fieldImage->node().addComponent<engine::Button>();
        engine::Ref<PropHandler> self(this);
        // The listener keeps the index and fetches the record at the tap, so it acts on the
        // current record even if the list was replaced after the button was made.
        button->addListener([self, index] {
            if (PropHandler* handler = self.get())
                if (protocol::FieldStatuPtr field = fieldAt(index)) handler->fieldClickAction(field);
        });
    }

    if (engine::Node* container = fieldImage->node().findChild("GrownContainer")) {
        GrownHandler* grown = container->getComponentInChildren<GrownHandler>(false);
        // An empty field does not take a plant from the pool, but one that is already there is
        // still refreshed below, so it learns that the crop is gone.
        if (!grown && record->status != PlantStatu::Harvest) {
            if (AppObjectPool* pool = AppObjectPool::Instance())
                if (engine::Node* made = pool->getObject(GameAsset::GrownCrops, {}, {}, container, "", false))
                    grown = made->getComponent<GrownHandler>();
        }
        if (grown) grown->refreshGrownStatu(record, this);
    }

    // Only a field with a model has a bubble; a locked one shows just its picture and perhaps the
    // sign.
    if (level > 0) updateFieldBubble(record, isColdLaunch, fieldImage, fieldBubbleOf(fieldImage));
    if (unlocked) playUnlockEffect({fieldImage->node().ref()});
}

engine::Image* PropHandler::fieldBubbleOf(engine::Image* fieldImage) {
    if (!fieldImage) return nullptr;
    if (engine::Node* bubble = fieldImage->node().findChild("FieldBubble"))
        return bubble->getComponent<engine::Image>();
    engine::Engine& engine = engine::Engine::current();
    engine::Node* made =
        engine.assets().spawn(assetPath(GameAsset::FieldBubble), engine.scene(), &fieldImage->node());
    if (!made) return nullptr;
    // The name is what the lookup above searches for; without it every redraw would spawn one more
    // bubble.
    made->setName("FieldBubble");
    return made->getComponent<engine::Image>();
}

// Either image may be null: the field image is then found by the record's index and the bubble
// through the field image. Besides choosing the picture, this turns a growing field ripe when its
// time is up.
void PropHandler::updateFieldBubble(const protocol::FieldStatuPtr& statu, bool isColdLaunch,
                                    engine::Image* fieldImage, engine::Image* bubbleIcon) {
    if (!statu) return;
    Global* global = Global::instance();
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!global || !infos) return;
    if (!fieldImage && statu->index >= 0 && static_cast<std::size_t>(statu->index) < fieldIcons.size())
        fieldImage = fieldIcons[static_cast<std::size_t>(statu->index)].get();
    if (!bubbleIcon) bubbleIcon = fieldBubbleOf(fieldImage);

    const char* picture = "Images/field_seed";
    switch (statu->status) {
        case PlantStatu::RipedBird:
            picture = "Images/field_bird";
            break;
        case PlantStatu::Riped:
            // The counter rises each time a ripe field is drawn, not once per crop, and it is what
            // decides when sparrows come.
            global->ripedCount += 1;
            picture = "Images/field_hand";
            break;
        case PlantStatu::Harvest:
            picture = "Images/field_seed";
            break;
        case PlantStatu::Growing: {
            const protocol::Crop* crop = cropOf(statu->crop_index);
            // ripe_time is in minutes and the time stamps are in milliseconds, both brought to
            // seconds here. With ripe_time 5, full is 300; 120000 ms after planting 180 remain and
            // the field shows watering, and at 300000 ms nothing remains and it is ripe. An
            // unknown crop has a full time of 0 and so counts as ripe at once.
            const float full = crop ? static_cast<float>(crop->ripe_time) * 60.f : 0.f;
            const std::int64_t elapsed = infos->time - statu->plant_time;
            // A planting time ahead of the game clock counts as just planted, so the remaining
            // time never exceeds the full time.
            const float remaining = elapsed < 0 ? full : full - static_cast<float>(elapsed) / 1000.f;
            if (remaining > 0) {
                // Nothing has elapsed yet, so the crop was planted just now and the shine plays.
                if (remaining == full && fieldImage) playPlantEffect(&fieldImage->node());
                picture = "Images/field_watering";
            } else {
                // Found ripe while drawn: shown ripe at once, the server is only told.
                global->ripedCount += 1;
                statu->status = PlantStatu::Riped;
                // Goes straight to the server instead of through this class's updateFieldStatu,
                // whose answer would redraw the field and count it as ripe a second time.
                MarketServer::current().updateFieldStatu(statu->index, PlantStatu::Riped, statu->crop_index,
                                                         {});
                picture = "Images/field_hand";
            }
            break;
        }
    }
    market_ui::setActive(bubbleIcon ? &bubbleIcon->node() : nullptr, true);
    market_ui::setSprite(bubbleIcon, picture);
    // Fields found ripe during the start-up draw never bring sparrows.
    if (isColdLaunch) global->ripedCount = 0;
    // Sparrows need both enough counted ripe draws and the cash feature. They are considered only
    // for the field being drawn, and only while it is plainly ripe.
    if (statu->status == PlantStatu::Riped && global->ripedCount >= Global::gameConfig.sparrow.ripe_count &&
        Global::canDrawCash())
        checkShowSparrow(statu, bubbleIcon);
}

// The record changes before the server answers, and no answer is awaited. Each sparrow uses up
// ripe_count from the counter: with ripe_count 3, a count of 4 falls to 1. The result can drop
// below zero, which checkShowSparrow corrects at its end.
void PropHandler::setSparrow(const protocol::FieldStatuPtr& statu) {
    statu->status = PlantStatu::RipedBird;
    MarketServer::current().updateFieldStatu(statu->index, PlantStatu::RipedBird, statu->crop_index, {});
    if (Global* global = Global::instance()) global->ripedCount -= Global::gameConfig.sparrow.ripe_count;
}

// Decides which ripe fields get a sparrow, given that the counter has reached its threshold. The
// outcome depends on how many sparrows sit in the row already and how many other fields are ripe.
void PropHandler::checkShowSparrow(const protocol::FieldStatuPtr& statu, engine::Image* bubbleIcon) {
    Global* global = Global::instance();
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!statu || !global || !infos) return;
    std::vector<protocol::FieldStatuPtr> riped;
    int sparrows = 0;
    for (std::size_t i = 0; i < fieldIcons.size() && i < infos->field.size(); ++i) {
        const protocol::FieldStatuPtr& field = infos->field[i];
        // Locked fields hold no crop and must not count as ripe or occupied.
        if (!field || field->use < 0) continue;
        if (field->status == PlantStatu::Riped) riped.push_back(field);
        if (field->status == PlantStatu::RipedBird) ++sparrows;
    }
    const protocol::Sparrow& rule = Global::gameConfig.sparrow;
    // The row has its full number of sparrows; the counter is left as it is, so the next ripe draw
    // asks again.
    if (sparrows >= rule.max_count) return;
    // Some sparrows are there but fewer than the limit, so just the field being drawn gets one
    // more.
    if (sparrows > 0) {
        setSparrow(statu);
        market_ui::setSprite(bubbleIcon, "Images/field_bird");
    } else if (riped.size() == 1) {
        const protocol::FieldStatuPtr& only = riped.front();
        setSparrow(only);
        // The bubble at hand belongs to the field being drawn; another field has to find its own
        // through updateFieldBubble.
        if (only == statu)
            market_ui::setSprite(bubbleIcon, "Images/field_bird");
        else
            updateFieldBubble(only, false, nullptr, nullptr);
    } else if (riped.size() >= 2) {
        setSparrow(statu);
        market_ui::setSprite(bubbleIcon, "Images/field_bird");
        // The first sparrow has already taken its share, so a second needs another full
        // ripe_count. With ripe_count 3, a count of 6 leaves 3 and brings a second one, while a
        // count of 5 leaves 2 and does not.
        if (global->ripedCount >= rule.ripe_count) {
            for (const protocol::FieldStatuPtr& other : riped) {
                if (other == statu) continue;
                setSparrow(other);
                // This call cannot lead back here, since the field now holds a sparrow and the
                // sparrow check applies only to plainly ripe fields.
                updateFieldBubble(other, false, nullptr, nullptr);
                break;
            }
        }
    }
    // Keeps a debt from delaying the next sparrow beyond ripe_count draws.
    if (global->ripedCount < 0) global->ripedCount = 0;
}

// What a tap does follows from the field's state; a field with no model in use leads to the unlock
// offer for its first model.
void PropHandler::fieldClickAction(const protocol::FieldStatuPtr& statu) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    Global* global = Global::instance();
    if (!statu || !infos || !global) return;
    const int index = statu->index;
    protocol::FacilityPtr model = GameInfosOps::getUsingFacility(*infos, Global::gameConfig, index + 7);
    if (!model) {
        global->showGamePage(GameAsset::AlertUnlockProp,
                             protocol::StatisticsFacility(protocol::UnlockFrom::field,
                                                          Global::gameConfig.getFacility(index + 7, 0)));
        return;
    }
    engine::Ref<PropHandler> self(this);
    switch (statu->status) {
        case PlantStatu::RipedBird:
            // A crop with a sparrow on it is harvested only after the sparrow video was watched;
            // closing the page otherwise leaves everything as it was.
            global->showGamePage(GameAsset::AlertDriveBird, statu, [self, statu](std::any result) {
                if (PropHandler* handler = self.get();
                    handler && isVideoWatched(result, protocol::ADEventType::Sparrow))
                    handler->updateFieldStatu(statu, PlantStatu::Harvest, {});
            });
            return;
        case PlantStatu::Riped:
            MarketHooks::instance().click("harvest");
            // The callback matters only in the tutorial, where a successful harvest moves the
            // guide to the shelf and brings a customer to pick from it. A refused harvest arrives
            // here as null and moves nothing.
            updateFieldStatu(statu, PlantStatu::Harvest, [self](protocol::GamePartInfoPtr data) {
                PropHandler* handler = self.get();
                if (!handler || !data || !market_ui::inTutorial()) return;
                MarketHooks::instance().guide("shelf");
                handler->callCustomer(RoleType::customer, false);
            });
            return;
        case PlantStatu::Growing:
            // Without the cash feature, and throughout the tutorial, a tap on a growing field does
            // nothing.
            if (!Global::canDrawCash() || market_ui::inTutorial()) return;
            MarketHooks::instance().click("click_land");
            showMatureFast(statu);
            return;
        case PlantStatu::Harvest:
            if (!market_ui::inTutorial()) {
                global->showGamePage(GameAsset::AlertCrop, model);
            } else if (!Global::gameConfig.crop.empty()) {
                // The tutorial skips the crop page and plants the first configured crop in this
                // one field, through the same event the main screen listens for.
                NotificationCenter::instance().broadcast(GameEventType::Planting, model,
                                                         Global::gameConfig.crop.front(), false);
            }
            return;
    }
}

// Asks the server for a new state and changes the record only once the answer agrees. A refusal
// gives the callback null; a success reaches the callback only for a harvest, so callers asking
// for another state cannot rely on it to learn of success.
void PropHandler::updateFieldStatu(const protocol::FieldStatuPtr& statu, PlantStatu newStatu,
                                   std::function<void(protocol::GamePartInfoPtr)> callback) {
    if (!statu) return;
    engine::Ref<PropHandler> self(this);
    // A harvest restocks the shelves from the warehouse, and its answer shows them.
    const std::optional<ShelfLedger::Ticket> ticket =
        newStatu == PlantStatu::Harvest ? std::optional(shelfLedger.ask()) : std::nullopt;
    MarketServer::current().updateFieldStatu(
        statu->index, newStatu, statu->crop_index,
        [self, statu, newStatu, ticket, callback](protocol::GamePartInfoPtr data, int code) {
            PropHandler* handler = self.get();
            if (!handler) return;
            // Done before the data is examined, because a refused harvest must hand its ticket
            // back as well, with no shelves.
            if (ticket)
                handler->applyShelves(*ticket, data ? data->shelf : std::vector<protocol::ShelfStatuPtr>{});
            if (!data) {
                // The server does not consider the crop ripe yet. The field must still be growing
                // here, since another answer may have changed it in the meantime.
                if (code == static_cast<int>(protocol::ErrorCode::PlantUpdateErr) &&
                    newStatu == PlantStatu::Riped && statu->status == PlantStatu::Growing)
                    handler->askRipeAgain(statu->index);
                if (code == static_cast<int>(protocol::ErrorCode::WarehouseFullErr) &&
                    statu->status == PlantStatu::RipedBird) {
                    // The warehouse is full: the sparrow leaves and the crop stays ripe.
                    statu->status = PlantStatu::Riped;
                    handler->updateSingleField(statu->index, false, false);
                }
                if (callback) callback(nullptr);
                return;
            }
            // The record is set first, because the redraw reads the state from it.
            statu->status = newStatu;
            handler->updateSingleField(statu->index, false, false);
            if (newStatu != PlantStatu::Harvest) return;
            handler->applyHarvestAnswer(statu, *data);
            if (callback) callback(data);
        });
}

// Reaches the countdown through the plant in the field's container; a field without an icon,
// container or plant has nothing to ask again and is skipped.
void PropHandler::askRipeAgain(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= fieldIcons.size()) return;
    engine::Image* image = fieldIcons[static_cast<std::size_t>(index)].get();
    engine::Node* container = image ? image->node().findChild("GrownContainer") : nullptr;
    if (GrownHandler* grown = container ? container->getComponentInChildren<GrownHandler>(false) : nullptr)
        grown->askAgainLater();
}

// Runs after the record was emptied and the field redrawn. The crop index outlives the harvest,
// which is how the effect still knows what was picked.
void PropHandler::applyHarvestAnswer(const protocol::FieldStatuPtr& statu,
                                     const protocol::GamePartInfo& info) {
    if (Global* global = Global::instance()) global->refreshGameMainUserInfo({}, false, info);
    // applyShelves has already received these shelves, so this only draws them; an answer without
    // shelves leaves the drawing alone.
    if (!info.shelf.empty()) refreshShelves();
    if (statu->index >= 0 && static_cast<std::size_t>(statu->index) < fieldIcons.size())
        if (engine::Image* image = fieldIcons[static_cast<std::size_t>(statu->index)].get()) {
            playPlantEffect(&image->node());
            playHarvestEffect(&image->node(), statu->crop_index);
        }
    MarketHooks::instance().click("harvest_success");
}

// The field that was tapped only supplies the page's parameter: a watched video ripens the whole
// row. Leaving the page without watching neither counts a use nor ripens anything.
void PropHandler::showMatureFast(PageParam param) {
    Global* global = Global::instance();
    if (!global) return;
    engine::Ref<PropHandler> self(this);
    global->showGamePage(GameAsset::AlertMatureFast, std::move(param), [self](std::any result) {
        PropHandler* handler = self.get();
        if (!handler || !isVideoWatched(result, protocol::ADEventType::RipeSoon)) return;
        MarketServer::current().countAdd(protocol::CountType::ripeSoon, 1);
        handler->allRipedSoon();
    });
}

void PropHandler::allRipedSoon() {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!infos) return;
    // A copy of the list, so the loop stays valid should the state's own list change while
    // requests go out.
    std::vector<protocol::FieldStatuPtr> fields = infos->field;
    for (const protocol::FieldStatuPtr& field : fields)
        if (field && field->use >= 0 && field->status == PlantStatu::Growing)
            updateFieldStatu(field, PlantStatu::Riped, {});
}

// Counts unlocked fields that have a place in the icon row; records beyond the row are left out.
// Without game state the count is 0.
int PropHandler::getFieldCount(PlantStatu plantStatu) const {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!infos) return 0;
    int count = 0;
    for (std::size_t i = 0; i < fieldIcons.size() && i < infos->field.size(); ++i) {
        const protocol::FieldStatuPtr& field = infos->field[i];
        if (field && field->use >= 0 && field->status == plantStatu) ++count;
    }
    return count;
}

// Takes the first match in row order that also has a plant container. The zero vector means no
// match, so callers that need certainty should check getFieldCount first.
engine::Vec3 PropHandler::getFirstFieldShowPoint(PlantStatu plantStatu) const {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!infos) return {};
    for (std::size_t i = 0; i < fieldIcons.size() && i < infos->field.size(); ++i) {
        const protocol::FieldStatuPtr& field = infos->field[i];
        engine::Image* image = fieldIcons[i].get();
        if (!field || !image || field->use < 0 || field->status != plantStatu) continue;
        if (engine::Node* container = image->node().findChild("GrownContainer"))
            return container->worldPosition();
    }
    return {};
}

// Serves both planting and harvesting; without a plant container there is no place for the shine
// and nothing plays.
void PropHandler::playPlantEffect(engine::Node* fieldTrans) {
    if (!fieldTrans) return;
    engine::Node* container = fieldTrans->findChild("GrownContainer");
    if (!container) return;
    engine::Engine& engine = engine::Engine::current();
    engine.assets().spawn(assetPath(GameAsset::ShineEffect), engine.scene(), container);
}

// Plants one field or every empty one, and changes the records only when the server agrees. The
// targets are settled when the request is sent, so a field emptied while waiting is not treated as
// planted.
void PropHandler::planting(const protocol::FacilityPtr& field, const protocol::CropPtr& crop,
                           bool oneClickAll) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!field || !crop || !infos) return;
    // The reverse of index + 7: facility type 9 is field 2.
    const int n = field->type_index - 7;
    std::vector<int> targets;
    for (std::size_t i = 0; i < infos->field.size(); ++i) {
        const protocol::FieldStatuPtr& status = infos->field[i];
        // Only an unlocked, empty field may be planted, even when it was named directly.
        if (!status || status->use < 0 || status->status != PlantStatu::Harvest) continue;
        if (!oneClickAll && static_cast<int>(i) != n) continue;
        targets.push_back(static_cast<int>(i));
    }
    engine::Ref<PropHandler> self(this);
    const int cropId = crop->id;
    auto answered = [self, targets, cropId](protocol::GamePartInfoPtr data, int) {
        PropHandler* handler = self.get();
        // Fetched again at the answer instead of kept from the request, so the records changed are
        // the current ones; that is also why each index is checked again below.
        protocol::GameInfos* state = market_ui::gameInfos();
        if (!handler || !data || !state) return;
        // A locked crop whose conditions were met was unlocked by the server with this planting.
        if (state->crop && cropId > state->crop->unlock_max) {
            state->crop->unlock_max = cropId;
            state->crop->use = cropId;
        }
        for (int index : targets) {
            if (static_cast<std::size_t>(index) >= state->field.size() ||
                !state->field[static_cast<std::size_t>(index)])
                continue;
            const protocol::FieldStatuPtr& status = state->field[static_cast<std::size_t>(index)];
            status->status = PlantStatu::Growing;
            status->crop_index = cropId;
            // Growth counts from the time in the server's answer, not from the moment of the tap.
            status->plant_time = data->time;
            // Must follow the three assignments, as the redraw works out the remaining time from
            // the crop and planting time.
            handler->updateSingleField(index, false, false);
        }
        if (Global* global = Global::instance()) global->refreshGameMainUserInfo({}, false, *data);
    };
    // The request goes out even when nothing qualifies; its answer then changes no field.
    if (oneClickAll)
        MarketServer::current().oneKeyPlant(targets, cropId, answered);
    else
        MarketServer::current().plantField(n, cropId, answered);
}

}  // namespace game
