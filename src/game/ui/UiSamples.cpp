#include "game/ui/UiSamples.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/frame/TipWindowHandle.h"
#include "game/ui/GallerySamples.h"
#include "game/ui/GuideRectMask.h"

namespace game {
namespace {

engine::Node* pictureUnder(engine::Node& page, const char* name, const char* sprite,
                           engine::RectLayout layout) {
    engine::Node* canvas = page.parent();
    engine::Node* node = canvas->createChild(name);
    node->setRectLayout(layout);
    auto* image = node->addComponent<engine::Image>();
    image->setSprite(engine::Engine::current().assets().sprite(sprite));
    image->setRaycastTarget(false);
    node->setSiblingIndex(page.siblingIndex());  // drawn before the overlay, so under its dimming
    return node;
}

}  // namespace

void installUiSamples() {
    // The overlay over a screen with something to point at: the dimming over the login picture, the
    // hole and the hint finger on a call button, the step's text beside the figure's frame.
    GallerySamples::instance().add("GuideMask", [](engine::Node& page) {
        auto* mask = page.getComponent<GuideRectMask>();
        if (!mask || !page.parent()) return;
        engine::RectLayout full;
        full.anchorMin = {0, 0};
        full.anchorMax = {1, 1};
        full.sizeDelta = {0, 0};
        pictureUnder(page, "SampleScreen", "Images/login/bg", full);
        engine::RectLayout corner;
        corner.anchorMin = corner.anchorMax = {1, 0};
        corner.anchoredPosition = {-110, 130};
        corner.sizeDelta = {140, 140};
        engine::Node* button = pictureUnder(page, "SampleCallButton", "Images/call_fare", corner);
        mask->configTargetTrans(GuidePosType::callCustomer, button);
        // The hole closes onto the button in about 0.3 s; the gallery draws after half a second, so
        // the picture shows it settled, as two seconds of frames would leave it.
        for (int frame = 0; frame < 120; ++frame) mask->update();
        engine::Engine& engine = engine::Engine::current();
        if (engine::Node* finger =
                engine.assets().spawn("Prefabs/HandGuide", engine.scene(), page.parent())) {
            // On an overlay canvas world space is screen pixels.
            finger->setWorldPosition({engine::Canvas::screenPointOf(*button), 0});
            finger->setAsLastSibling();
        }
    });

    // The toast window is hidden until a message comes: show one, as the cash-out page does, so the
    // picture (taken within the message's time on screen) has the box and its text.
    const auto toast = [](engine::Node& page) {
        if (auto* window = page.getComponentInChildren<TipWindowHandle>(true))
            window->showToast("微信打款最低金额0.3元");
    };
    GallerySamples::instance().add("TipWindow", toast);
    GallerySamples::instance().add("TipWindow/TipWindow", toast);
}

}  // namespace game
