/*
 * Shows one crop of the seed grid and remembers it for taps. Both ways through itemClicked lead to
 * GrownTableView::plant on the panel above: at once for a plain tap on an unlocked crop, otherwise
 * from the unlock dialog's callback.
 */
#include "game/panels/VegeItemCell.h"

#include <any>

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/panels/AlertUnlockHandler.h"
#include "game/panels/GrownTableView.h"

namespace game {

void VegeItemCell::UpdateContent(const VegeCellModel& model) {
    // Stored before the null check, so a model without a crop leaves the old picture but makes
    // taps do nothing.
    crop = model.crop;
    if (!crop) return;
    market_ui::setSprite(vegeIcon.get(), crop->spritePath());
    if (engine::Label* title = titleLabel.get()) title->setText(crop->name);
    if (engine::Label* cash = cashLabel.get()) cash->setText(std::to_string(crop->plant_cost));
    market_ui::setActive(lockView, !crop->unlocked);
    market_ui::setActive(hotIcon, crop->isHot);
    market_ui::setSprite(bgIcon.get(), crop->isHot ? "Images/item_bg_1" : "Images/item_bg_0", true);
}

void VegeItemCell::itemClicked(bool isDetail) {
    if (!crop) return;
    GrownTableView* table = node().getComponentInParent<GrownTableView>();
    // The detail button skips this branch even for an unlocked crop and goes on to the dialog.
    if (!isDetail && crop->unlocked) {
        MarketHooks::instance().click("unlock_seed");
        if (table) table->plant(crop, false);
        return;
    }
    MarketHooks::instance().click(crop->unlocked ? "seed_detail" : "lock_seed");
    Global* global = Global::instance();
    if (!global) return;
    // The callback holds the panel and its own copy of the crop pointer, not the cell, so it still
    // plants the crop that was tapped if the cell shows another by then.
    engine::Ref<GrownTableView> seedPanel(table);
    protocol::CropPtr kind = crop;
    global->showGamePage(GameAsset::AlertUnlockCrop, kind, [seedPanel, kind](std::any) {
        if (GrownTableView* panel = seedPanel.get()) panel->plant(kind, false);
    });
}

// The reflected name "itemClicked" is bound to cellTapped, because the member of that name needs a
// flag.
void VegeItemCell::reflect(engine::Reflect<VegeItemCell>& r) {
    r.field("bgIcon", &VegeItemCell::bgIcon)
        .field("vegeIcon", &VegeItemCell::vegeIcon)
        .field("lockView", &VegeItemCell::lockView)
        .field("hotIcon", &VegeItemCell::hotIcon)
        .field("titleLabel", &VegeItemCell::titleLabel)
        .field("cashLabel", &VegeItemCell::cashLabel)
        .method("itemClicked", &VegeItemCell::cellTapped)
        .method("detailTapped", &VegeItemCell::detailTapped);
}

}  // namespace game
