#pragma once
// The row of a table (or of a plain grid, as the seed panel uses it): one component on the root of
// each row prefab. A row is initialised once in its life, then shows whichever item the table gives
// it; Index is the item it shows now (−1 until the first one).
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

namespace game {

template <class T>
class Cell : public engine::Component {
  public:
    int Index = -1;
    std::function<void(int)> clickAction;

    virtual bool IsVisible() const { return node().activeSelf(); }
    // Stores the callback. A row with a clickable area passes its button to attachClick.
    virtual void Initialize(std::function<void(int)> action) { clickAction = std::move(action); }
    virtual void SetVisible(bool visible) { node().setActive(visible); }
    virtual void UpdateContent(const T& itemData) = 0;

  protected:
    // A click on `button` reports the index the row shows at the moment of the click.
    void attachClick(engine::Button* button) {
        if (!button) return;
        engine::Ref<engine::Component> self(this);
        button->addListener([self] {
            auto* cell = dynamic_cast<Cell<T>*>(self.get());
            if (cell && cell->clickAction) cell->clickAction(cell->Index);
        });
    }
};

}  // namespace game
