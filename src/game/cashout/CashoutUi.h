#pragma once
// Small pieces the cash-out and invitation pages share: a sprite from a downloaded picture, the
// resource pictures by path, and the answer of a payment applied the same way everywhere.
#include <string>

#include "engine/asset/Sprite.h"
#include "engine/image/Bitmap.h"
#include "protocol/records/GamePartInfo.h"

namespace engine {
class Image;
}

namespace game::cashout_ui {

// The whole picture as the image's sprite; nothing for an empty picture or a gone image.
void showPicture(engine::Image* image, const engine::Bitmap& picture);
// A sprite of the game's pictures ("Images/draw_cash_btn_1").
void showSprite(engine::Image* image, const std::string& path);
// The main screen takes the new balances without an animation, and the receipt opens with the amount.
void paid(const protocol::GamePartInfo& info, float amount);

}  // namespace game::cashout_ui
