#pragma once
// Screen captures from the SDL renderer: the frame drawn this tick (read before it is presented) and
// single renders of a camera into a picture.
#include <functional>

#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/render/ScreenCapture.h"

namespace engine::sdl {

class SdlScreenCapture final : public ScreenCapture {
  public:
    // `viewport` tells where the game screen lies in the renderer's output at the time of a capture.
    SdlScreenCapture(SceneRenderer& renderer, std::function<SDL_Rect()> viewport)
        : renderer_(renderer), viewport_(std::move(viewport)) {}

    std::optional<Bitmap> captureScreen(Rect rect) override;
    std::optional<Bitmap> renderCamera(const Camera& camera, int width, int height) override;

  private:
    SceneRenderer& renderer_;
    std::function<SDL_Rect()> viewport_;
};

}  // namespace engine::sdl
