/*
 * Fills in the receipt shown after a payment and plays its sound when the page starts.
 * refreshPageData writes the texts at once and requests the player's picture, which imageLoaded
 * puts in place when it arrives.
 */
#include "game/cashout/AlertDrawCashSuccessHandler.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/cashout/CashoutUi.h"
#include "game/data/CashCents.h"
#include "game/data/GameUtil.h"
#include "game/frame/Global.h"
#include "game/net/ImageLoadManager.h"
#include "game/panels/AlertHandler.h"

namespace game {

void AlertDrawCashSuccessHandler::start() {
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::drawSuccess);
}

// money is in yuan and is converted to cents for formatting. Labels that are not set are skipped,
// and without a user the amount and date are still shown.
void AlertDrawCashSuccessHandler::refreshPageData(float money) {
    if (engine::Label* label = moneyLabel.get())
        label->setText("￥" + CashCents::text(CashCents::fromYuan(money)) + "元");
    protocol::UserModelPtr user = Global::userModel;
    if (engine::Label* label = nameLabel.get(); label && user) label->setText(user->nick);
    if (engine::Label* label = timeLabel.get()) {
        const auto today =
            GameUtil::convertIntDateTime(engine::Engine::current().clock().nowMillis()).fields();
        // Month and day are padded to two digits, as in 2024年03月05日.
        label->setText(fmt::format("{:04}年{:02}月{:02}日", today.year, today.month, today.day));
    }
    if (!user) return;
    if (ImageLoadManager* images = ImageLoadManager::Instance()) {
        // The picture may arrive when the page is already gone, so the callback holds a Ref and
        // checks it before touching the page.
        engine::Ref<AlertDrawCashSuccessHandler> self(this);
        images->LoadTexture(user->image, [self](const engine::Bitmap& texture) {
            if (AlertDrawCashSuccessHandler* page = self.get()) page->imageLoaded(texture);
        });
    }
}

void AlertDrawCashSuccessHandler::imageLoaded(const engine::Bitmap& texture) {
    cashout_ui::showPicture(headIcon.get(), texture);
}

// Closing is left to the AlertHandler on the same node; without one the tap does nothing.
void AlertDrawCashSuccessHandler::btnClicked() {
    if (auto* alert = node().getComponent<AlertHandler>()) alert->close();
}

void AlertDrawCashSuccessHandler::reflect(engine::Reflect<AlertDrawCashSuccessHandler>& r) {
    r.field("moneyLabel", &AlertDrawCashSuccessHandler::moneyLabel)
        .field("nameLabel", &AlertDrawCashSuccessHandler::nameLabel)
        .field("timeLabel", &AlertDrawCashSuccessHandler::timeLabel)
        .field("headIcon", &AlertDrawCashSuccessHandler::headIcon)
        .method("btnClicked", &AlertDrawCashSuccessHandler::btnClicked);
}

}  // namespace game
