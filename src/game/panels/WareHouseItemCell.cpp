/*
 * Fills one warehouse row. The item supplies only the crop kind and the stored weight; name,
 * yield, price and picture come from Global::gameConfig, which therefore has to be loaded before
 * rows are drawn.
 */
#include "game/panels/WareHouseItemCell.h"

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/MarketUi.h"

namespace game {

void WareHouseItemCell::Initialize(std::function<void(int)> action) {
    Cell<WareHouseCellModel>::Initialize(std::move(action));
    // Hands the row's button to attachClick once the base has taken the action.
    attachClick(button.get());
}

void WareHouseItemCell::UpdateContent(const WareHouseCellModel& model) {
    const auto& crops = Global::gameConfig.crop;
    // The kind is used directly as an index into the configured crops. With 9 entries, 0 to 8 pass
    // and 9 returns early, as does an empty entry.
    const int type = model.item.crop_type;
    // A crop kind the configuration does not know keeps the row's default texts.
    if (type < 0 || static_cast<std::size_t>(type) >= crops.size() || !crops[static_cast<std::size_t>(type)])
        return;
    // Dereferenced only after the range and null checks above, so it has to stay below them.
    const protocol::Crop& crop = *crops[static_cast<std::size_t>(type)];
    if (engine::Label* title = titleLabel.get())
        title->setText(fmt::format("{}：当前每次收获{}斤", crop.name, crop.output));
    if (engine::Label* stock = stockLabel.get()) stock->setText(fmt::format("库存：{}斤", model.item.weight));
    if (engine::Label* price = priceLabel.get()) price->setText(fmt::format("{}/斤", crop.price));
    market_ui::setSprite(cropIcon.get(), crop.spritePath());
}

void WareHouseItemCell::reflect(engine::Reflect<WareHouseItemCell>& r) {
    r.field("cropIcon", &WareHouseItemCell::cropIcon)
        .field("titleLabel", &WareHouseItemCell::titleLabel)
        .field("stockLabel", &WareHouseItemCell::stockLabel)
        .field("priceLabel", &WareHouseItemCell::priceLabel)
        .field("button", &WareHouseItemCell::button);
}

}  // namespace game
