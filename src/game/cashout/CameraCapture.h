#pragma once
// The share card's camera: renders the hidden card once into a 750 × 1334 picture, writes it as
// InviteShare.png in the image cache folder (through a temporary file and a rename, stamped with whose
// card it is), then removes the card. The file is reused for every later share until it is missing or
// belongs to someone else (another account, another server's link).
#include <string>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
class Node;
}  // namespace engine

namespace game {

class CameraCapture : public engine::Component {
  public:
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 1334;

    // The card's root object, removed after the capture (the whole card when not set).
    engine::Ref<engine::Node> parent;

    // The image cache folder + "/InviteShare.png".
    static std::string shareImagePath();
    static CameraCapture* instance();
    // Makes sure a card of the logged-in player exists; builds one when the file is missing or stale.
    // At most one card is being built at a time.
    static void initShareScreen();
    // True when the file at shareImagePath() is the current player's card.
    static bool shareImageIsCurrent();
    static void TakeScreenshot(int width, int height);

    void awake() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<CameraCapture>& r);

  private:
    void takeScreenshot(int width, int height);
    engine::Routine captureAfterRender(int width, int height);
    bool takeScreenshotOnNextFrame = false;
};

}  // namespace game
