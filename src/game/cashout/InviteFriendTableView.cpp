/*
 * Loads the invited friends as soon as the table starts and shows one cell per friend. start finds
 * the page node that the back button will destroy, then refreshData queues the request and hands
 * the rows to UpdateContents. Each cell fills its texts at once, while its picture arrives later
 * through ImageLoadManager and is applied only if the cell still stands for the same row.
 */
#include "game/cashout/InviteFriendTableView.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/cashout/CashoutUi.h"
#include "game/data/GameUtil.h"
#include "game/net/GameRequests.h"
#include "game/net/ImageLoadManager.h"
#include "game/net/NetworkManager.h"
#include "game/ui/TableViewReflect.h"

namespace game {

void InviteFriendCell::UpdateContent(const InviteFriendCellModel& model) {
    const protocol::Friend& invited = model.friend_;
    if (engine::Label* label = nameLabel.get()) label->setText(invited.nick);
    if (engine::Label* label = stateLabel.get()) label->setText(invited.active ? "已激活" : "未激活");
    if (engine::Label* label = amountLabel.get()) label->setText(fmt::format("{}元", invited.amount));
    if (engine::Label* label = timeLabel.get()) {
        // Only the day is shown, zero-padded: month 3 and day 7 end the text as 03.07.
        const auto t = GameUtil::convertIntDateTime(invited.first_time).fields();
        label->setText(fmt::format("{:04}.{:02}.{:02}", t.year, t.month, t.day));
    }
    // Set before the download starts, so a reused cell does not keep the previous friend's picture
    // while waiting or if none arrives.
    cashout_ui::showSprite(headImage.get(), "Images/avatar_default");
    if (ImageLoadManager* images = ImageLoadManager::Instance()) {
        engine::Ref<InviteFriendCell> self(this);
        // Index is copied now because the cell may be reused before the answer: a picture asked
        // for as row 3 is dropped once the cell has become row 7.
        const int shown = Index;
        images->LoadTexture(invited.image, [self, shown](const engine::Bitmap& texture) {
            // A reused row shows another friend by now: that friend's picture is not this one.
            InviteFriendCell* cell = self.get();
            if (cell && cell->Index == shown) cashout_ui::showPicture(cell->headImage.get(), texture);
        });
    }
}

void InviteFriendCell::reflect(engine::Reflect<InviteFriendCell>& r) {
    r.field("headImage", &InviteFriendCell::headImage)
        .field("timeLabel", &InviteFriendCell::timeLabel)
        .field("stateLabel", &InviteFriendCell::stateLabel)
        .field("amountLabel", &InviteFriendCell::amountLabel)
        .field("nameLabel", &InviteFriendCell::nameLabel);
}

void InviteFriendTableView::start() {
    // The walk depends on the page node's name. It also stops at a node without a parent, so page
    // is never null here.
    engine::Node* page = &node();
    while (page->parent() && page->name() != "InviteFriendDetails") page = page->parent();
    topParent = engine::Ref<engine::Node>(page);
    refreshData();
}

void InviteFriendTableView::refreshData() {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<InviteFriendTableView> self(this);
    manager->addRequest(GameRequests::inviteFriend([self](auto response, auto error) {
        InviteFriendTableView* table = self.get();
        if (!table || error || !response) return;
        std::vector<InviteFriendCellModel> rows;
        // Entries without a value are skipped, so there can be fewer rows than items.
        for (const auto& invited : response->data.items)
            if (invited) rows.emplace_back(*invited);
        // The label is only hidden here; an empty answer leaves its state alone. rows is tested
        // before it is moved from.
        if (engine::Node* empty = table->emptyLabel.get(); empty && !rows.empty()) empty->setActive(false);
        table->UpdateContents(std::move(rows), false);
    }));
}

void InviteFriendTableView::backButtonClicked() {
    // Destroys the whole page found by start, not just this table's node; before start has run
    // there is nothing to destroy.
    if (engine::Node* page = topParent.get()) engine::destroyImmediate(page);
}

void InviteFriendTableView::reflect(engine::Reflect<InviteFriendTableView>& r) {
    reflectTableView(r);
    r.field("emptyLabel", &InviteFriendTableView::emptyLabel)
        .method("backButtonClicked", &InviteFriendTableView::backButtonClicked);
}

}  // namespace game
