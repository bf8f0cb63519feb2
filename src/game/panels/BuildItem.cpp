/*
 * Shows one build variant and turns a tap into an unlock request. UpdateContent stores the record
 * that itemClicked later uses, so a button that was never filled ignores taps. A tap opens the
 * dialog and then broadcasts the record, which lets BuildTableView clear the siblings and redraw
 * the row.
 */
#include "game/panels/BuildItem.h"

#include "engine/asset/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/GameEventShapes.h"
#include "game/frame/Global.h"
#include "game/frame/NotificationCenter.h"
#include "game/market/MarketUi.h"
#include "game/panels/PanelText.h"
#include "protocol/records/StatisticsFacility.h"

namespace game {

void BuildItem::UpdateContent(const protocol::FacilityPtr& variant) {
    model = variant;
    if (!model) return;
    // BuildItemCell finds the button again by this id when it refills a row.
    index = model->id;
    if (engine::Label* cash = cashLabel.get()) cash->setText(panel_text::wanAmount(model->unlock_money));
    // Selection wins over the unlock state, so a selected variant gets item_bg_4 even while
    // locked.
    const char* back = model->isSelected ? "Images/item_bg_4"
                       : model->unlocked ? "Images/item_bg_3"
                                         : "Images/item_bg_0";
    market_ui::setSprite(backIcon.get(), back);
    market_ui::setSprite(goodIcon.get(), model->spritePath());
    market_ui::setActive(cashObj, model->unlock_money > 0);
}

void BuildItem::itemClicked() {
    if (!model) return;
    // Set before the broadcast, since the row clears a sibling's highlight only when this record
    // is itself selected.
    model->isSelected = true;
    if (Global* global = Global::instance())
        global->showGamePage(GameAsset::AlertUnlockProp,
                             protocol::StatisticsFacility(protocol::UnlockFrom::building, model));
    NotificationCenter::instance().broadcast(GameEventType::RefreshFacilityItems, model);
}

void BuildItem::reflect(engine::Reflect<BuildItem>& r) {
    r.field("goodIcon", &BuildItem::goodIcon)
        .field("backIcon", &BuildItem::backIcon)
        .field("cashLabel", &BuildItem::cashLabel)
        .field("cashObj", &BuildItem::cashObj)
        .method("itemClicked", &BuildItem::itemClicked);
}

}  // namespace game
