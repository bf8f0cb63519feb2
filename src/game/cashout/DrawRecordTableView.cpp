/*
 * Fetches payment records for one kind of cash-out and turns the answer into table rows.
 * refreshData picks the record types, queues the request and wraps each returned item in a
 * DrawRecordCellModel for UpdateContents; a cell then fills its labels from its model.
 * upgradeAction leaves the list by closing the surrounding dialog and opening AlertBuild.
 */
#include "game/cashout/DrawRecordTableView.h"

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "game/data/CashCents.h"
#include "game/data/GameUtil.h"
#include "game/frame/Global.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertHandler.h"
#include "game/ui/TableViewReflect.h"

namespace game {

void DrawRecordCell::UpdateContent(const DrawRecordCellModel& model) {
    if (engine::Label* label = moneyLabel.get())
        label->setText(CashCents::text(CashCents::fromYuan(model.item.amount)) + "元");
    if (engine::Label* label = timeLabel.get()) {
        // create_time is split into calendar fields and zero-padded, so 9:05:03 shows as 09:05:03.
        const auto t = GameUtil::convertIntDateTime(model.item.create_time).fields();
        label->setText(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour,
                                   t.minute, t.second));
    }
    if (engine::Label* label = typeLabel.get()) label->setText(model.item.type_name);
}

void DrawRecordCell::reflect(engine::Reflect<DrawRecordCell>& r) {
    r.field("moneyLabel", &DrawRecordCell::moneyLabel)
        .field("timeLabel", &DrawRecordCell::timeLabel)
        .field("typeLabel", &DrawRecordCell::typeLabel);
}

void DrawRecordTableView::refreshData(protocol::DrawCashType type) {
    // Types 0 and 1 are requested together unless the caller asks for invitations, which replaces
    // them with type 2 and changes the title.
    std::vector<int> types{0, 1};
    if (type == protocol::DrawCashType::invite) {
        if (engine::Label* label = titleLabel.get()) label->setText("到账记录");
        types = {2};
    }
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<DrawRecordTableView> self(this);
    manager->addRequest(GameRequests::drawRecords(types, [self](auto response, auto error) {
        DrawRecordTableView* table = self.get();
        // A failed request leaves the old rows and the empty label as they were.
        if (!table || error || !response) return;
        std::vector<DrawRecordCellModel> rows;
        for (const auto& item : response->data.items) rows.emplace_back(item);
        // Has to run before the move below, after which rows no longer tells whether there were
        // records.
        if (engine::Node* empty = table->emptyLabel.get()) empty->setActive(rows.empty());
        table->UpdateContents(std::move(rows), false);
    }));
}

void DrawRecordTableView::upgradeAction() {
    Global* global = Global::instance();
    // Climbs to the nearest node holding an AlertHandler; if none has one, the walk ends at the
    // root and nothing is closed.
    engine::Node* page = &node();
    while (page->parent() && !page->getComponent<AlertHandler>()) page = page->parent();
    if (auto* alert = page->getComponent<AlertHandler>()) alert->close();
    if (global) global->showGamePage(GameAsset::AlertBuild);
}

void DrawRecordTableView::reflect(engine::Reflect<DrawRecordTableView>& r) {
    reflectTableView(r);
    r.field("titleLabel", &DrawRecordTableView::titleLabel)
        .field("emptyLabel", &DrawRecordTableView::emptyLabel)
        .method("upgradeAction", &DrawRecordTableView::upgradeAction);
}

}  // namespace game
