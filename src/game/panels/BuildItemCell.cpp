/*
 * Fills one group row, reusing the buttons already in its grid and spawning the missing ones from
 * the template. Buttons are matched by variant id, so a refresh changes them in place instead of
 * adding copies. The layout runs last, once the grid holds its new children.
 */
#include "game/panels/BuildItemCell.h"

#include <map>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Label.h"
#include "game/panels/BuildItem.h"

namespace game {

void BuildItemCell::UpdateContent(const BuildCellModel& model) {
    if (engine::Label* title = titleLabel.get()) title->setText(model.title);
    engine::Node* grid = gridContainer.get();
    if (!grid) return;
    // Rebuilt from the grid on each call; if two buttons share an index, the later child wins.
    std::map<int, BuildItem*> existing;
    for (engine::Node* child : grid->children())
        if (auto* item = child->getComponent<BuildItem>()) existing[item->index] = item;
    engine::Engine& engine = engine::Engine::current();
    for (const protocol::FacilityPtr& variant : model.items) {
        if (!variant) continue;
        BuildItem* item = existing.count(variant->id) ? existing[variant->id] : nullptr;
        if (!item) {
            engine::Node* copy = engine.assets().spawn(gridTemplate, engine.scene(), grid);
            item = copy ? copy->getComponent<BuildItem>() : nullptr;
            // A prefab without the component ends the fill here: the remaining variants and the
            // layout pass are skipped.
            if (!item) {
                engine::logError("build menu: the item " + gridTemplate + " has no BuildItem");
                return;
            }
            // Recorded at once, so a second variant with the same id in this list reuses the
            // button.
            existing[variant->id] = item;
        }
        item->node().setActive(true);
        item->UpdateContent(variant);
        if (variant->isSelected) selectedItem = engine::Ref<BuildItem>(item);
    }
    if (auto* layout = grid->getComponent<engine::GridLayout>()) layout->layoutNow();
}

void BuildItemCell::reflect(engine::Reflect<BuildItemCell>& r) {
    r.field("titleLabel", &BuildItemCell::titleLabel)
        .field("gridContainer", &BuildItemCell::gridContainer)
        .field("gridTemplate", &BuildItemCell::gridTemplate);
}

}  // namespace game
