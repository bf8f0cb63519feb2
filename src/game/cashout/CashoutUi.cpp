/*
 * Puts pictures into images, leaving the old one in place when there is no usable new one, and
 * carries a payment's reply to the main screen and the receipt.
 */
#include "game/cashout/CashoutUi.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/ui/Image.h"
#include "game/frame/Global.h"

namespace game::cashout_ui {

void showPicture(engine::Image* image, const engine::Bitmap& picture) {
    if (!image || picture.width <= 0 || picture.height <= 0 || !picture.valid()) return;
    auto sprite = std::make_shared<engine::Sprite>();
    // The sprite gets its own copy of the pixels, so the caller's bitmap may go away.
    sprite->bitmap = std::make_shared<engine::Bitmap>(picture);
    sprite->nativeSize = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
    image->setSprite(std::move(sprite));
}

void showSprite(engine::Image* image, const std::string& path) {
    if (!image) return;
    if (engine::SpritePtr sprite = engine::Engine::current().assets().sprite(path)) image->setSprite(sprite);
}

void paid(const protocol::GamePartInfo& info, float amount) {
    Global* global = Global::instance();
    if (!global) return;
    global->refreshGameMainUserInfo({0, 0, 0}, false, info);
    // The amount has to stay a float, the exact type the receipt's handler unpacks.
    global->showGamePage(GameAsset::AlertDrawCashSuccess, amount);
}

}  // namespace game::cashout_ui
