#pragma once
// One tab of a tab strip. The frame does not show the title: the tab buttons carry their own labels.
#include <string>

#include "engine/asset/Sprite.h"

namespace game {

struct MenuModel {
    std::string title;
    engine::SpritePtr selectedImage;
    engine::SpritePtr unselectedImage;
    bool selected = false;
    int index = 0;

    MenuModel() = default;
    MenuModel(std::string titleText, engine::SpritePtr selected, engine::SpritePtr unselected, int tabIndex,
              bool isSelected)
        : title(std::move(titleText)),
          selectedImage(std::move(selected)),
          unselectedImage(std::move(unselected)),
          selected(isSelected),
          index(tabIndex) {}
};

}  // namespace game
