#pragma once
// Pictures of what is on the screen, for screenshots and the share card. The backend that draws
// installs itself; without one (headless runs) a capture is the camera's background colour only,
// the honest picture of a screen nothing is drawn on.
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/image/Bitmap.h"

namespace engine {

class Camera;

class ScreenCapture {
  public:
    virtual ~ScreenCapture() = default;
    // The pixels of the last drawn frame inside `rect` (screen pixels, origin lower left), clipped to
    // the screen; nullopt when nothing of the rect is on the screen.
    virtual std::optional<Bitmap> captureScreen(Rect rect) = 0;
    // What `camera` sees, drawn once into a width x height picture.
    virtual std::optional<Bitmap> renderCamera(const Camera& camera, int width, int height) = 0;

    static ScreenCapture& current();
    // nullptr restores the headless capture.
    static void setCurrent(std::shared_ptr<ScreenCapture> capture);
};

}  // namespace engine
