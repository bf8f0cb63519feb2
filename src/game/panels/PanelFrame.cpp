/*
 * Puts a title and a close button on the frame's child nodes and closes the page around it. awake
 * pushes the reflected fields into those children, and setTitle can replace the title afterwards.
 * A tap on the close button goes to the nearest AlertHandler, or destroys the page where there is
 * none.
 */
#include "game/panels/PanelFrame.h"

#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/panels/AlertHandler.h"

namespace game {

void PanelFrame::reflect(engine::Reflect<PanelFrame>& r) {
    r.field("title", &PanelFrame::title)
        .field("showClose", &PanelFrame::showClose)
        .method("closePage", &PanelFrame::closePage);
}

void PanelFrame::awake() {
    setTitle(title);
    if (engine::Node* close = node().findChild("CloseButton")) {
        close->setActive(showClose);
        if (auto* button = close->getComponent<engine::Button>()) {
            // The listener holds a Ref and resolves it at each tap, so a tap that outlives the
            // frame does nothing.
            engine::Ref<engine::Component> self(this);
            button->addListener([self] {
                if (auto* frame = dynamic_cast<PanelFrame*>(self.get())) frame->closePage();
            });
        }
    }
}

void PanelFrame::setTitle(const std::string& text) {
    title = text;
    engine::Node* ribbon = node().findChild("Ribbon");
    // An empty title hides the whole ribbon; the label is still written, so no old text stays
    // behind.
    if (ribbon) ribbon->setActive(!text.empty());
    if (auto* label = ribbon ? ribbon->findChild("Title") : nullptr)
        if (auto* l = label->getComponent<engine::Label>()) l->setText(text);
}

void PanelFrame::closePage() {
    if (auto* handler = node().getComponentInParent<AlertHandler>()) {
        handler->close();
        return;
    }
    // The frame is a child of the page's root.
    engine::Node* page = node().parent() ? node().parent() : &node();
    // The name is read before the page is destroyed; neither page nor this frame may be used after
    // that.
    engine::logWarn("a page without an AlertHandler closed by its frame: " + page->name());
    engine::destroyImmediate(page);
}

}  // namespace game
