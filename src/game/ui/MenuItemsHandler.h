#pragma once
// Turns the buttons under one node into a strip of tabs: the selected tab shows its selected image,
// the others their unselected one, and picking another tab tells the panel's content component —
// found in the scene by the simple name of the type T — to show it. Picking the tab already shown
// changes nothing and sends no refresh. A subclass builds its models in initialized().
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/frame/GameAudioType.h"
#include "game/frame/Global.h"
#include "game/frame/TypeName.h"
#include "game/ui/MenuActions.h"
#include "game/ui/MenuModel.h"

namespace game {

template <class T>
class MenuItemsHandler : public engine::Component {
  public:
    std::vector<std::shared_ptr<MenuModel>> items;
    std::shared_ptr<MenuModel> preselectedItem;

    // The scene object the content component lives on: the simple name of T ("TaskTableView").
    virtual std::string contentObjectName() const {
        std::string name = game::typeName<T>();
        if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
        return name;
    }
    virtual void initialized() {}

    void start() override {
        btns.clear();
        collectButtons(node());
        for (std::size_t i = 0; i < btns.size(); ++i) {
            engine::Button* button = btns[i].get();
            button->node().setName(std::to_string(i));
            engine::Ref<engine::Component> self(this);
            engine::Ref<engine::Button> target(button);
            button->addListener([self, target] {
                auto* strip = dynamic_cast<MenuItemsHandler<T>*>(self.get());
                if (strip && target) strip->tabClicked(*target);
            });
        }
        initialized();
    }

    void updateItems(const std::vector<std::shared_ptr<MenuModel>>& models) {
        if (models.empty() || models.size() != btns.size()) return;
        if (items.size() != models.size()) items = models;
        for (std::size_t i = 0; i < btns.size(); ++i) {
            engine::Button* button = btns[i].get();
            if (!button || !models[i]) continue;
            if (auto* image = button->getComponent<engine::Image>())
                image->setSprite(models[i]->selected ? models[i]->selectedImage : models[i]->unselectedImage);
        }
    }

    std::size_t buttonCount() const { return btns.size(); }

  protected:
    // The models of a strip whose tabs all use the same two pictures; tab 0 starts selected.
    void buildModels(const std::vector<std::string>& titles, const engine::SpritePtr& selected,
                     const engine::SpritePtr& unselected) {
        std::vector<std::shared_ptr<MenuModel>> models;
        for (std::size_t i = 0; i < titles.size(); ++i)
            models.push_back(
                std::make_shared<MenuModel>(titles[i], selected, unselected, static_cast<int>(i), i == 0));
        items = models;
        preselectedItem = models.empty() ? nullptr : models.front();
        updateItems(items);
    }

  private:
    std::vector<engine::Ref<engine::Button>> btns;

    void collectButtons(engine::Node& at) {
        if (!at.activeInHierarchy()) return;
        if (auto* button = at.getComponent<engine::Button>()) btns.emplace_back(button);
        for (engine::Node* child : at.children()) collectButtons(*child);
    }

    void tabClicked(engine::Button& button) {
        if (items.size() != btns.size()) return;
        if (Global* global = Global::instance()) global->playAudio(GameAudioType::click);
        int i = -1;
        try {
            i = std::stoi(button.node().name());
        } catch (const std::exception&) {
            return;
        }
        if (i < 0 || static_cast<std::size_t>(i) >= items.size() || !items[static_cast<std::size_t>(i)])
            return;
        std::shared_ptr<MenuModel> item = items[static_cast<std::size_t>(i)];
        item->selected = true;
        if (preselectedItem) {
            preselectedItem->selected = false;
            if (preselectedItem->index == item->index) return;
        }
        preselectedItem = item;
        updateItems(items);
        engine::Node* content = engine::Engine::current().scene().find(contentObjectName());
        if (!content) return;
        if (T* actions = content->getComponent<T>()) static_cast<MenuActions*>(actions)->refreshData(i, true);
    }
};

}  // namespace game
