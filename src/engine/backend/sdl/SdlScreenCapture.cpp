/*
 * Reads back part of the drawn screen, or has a camera rendered into a picture, through the shared
 * scene renderer. The viewport is fetched at each capture, so the result follows the current
 * window layout.
 */
#include "engine/backend/sdl/SdlScreenCapture.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace engine::sdl {

// With a viewport of {375, 0, 450, 800}, the rect {0, 0, 100, 50} reads renderer area {375, 750,
// 100, 50}. A rect that is not finite, or has nothing left after clipping, gives nullopt.
std::optional<Bitmap> SdlScreenCapture::captureScreen(Rect rect) {
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height))
        return std::nullopt;
    SDL_Rect vp = viewport_();
    // Screen pixels (lower-left origin) to renderer pixels (top-left origin), clipped to the screen.
    float x0 = std::max(rect.x, 0.f), y0 = std::max(rect.y, 0.f);
    float x1 = std::min(rect.x + rect.width, static_cast<float>(vp.w));
    float y1 = std::min(rect.y + rect.height, static_cast<float>(vp.h));
    if (!(x1 > x0) || !(y1 > y0)) return std::nullopt;
    SDL_Rect area{vp.x + static_cast<int>(std::lround(x0)), vp.y + vp.h - static_cast<int>(std::lround(y1)),
                  static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
    if (area.w <= 0 || area.h <= 0) return std::nullopt;
    // Pixels are read from the current render target, so the window's output is selected for the
    // read and the previous target restored afterwards.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_.renderer());
    if (target) SDL_SetRenderTarget(renderer_.renderer(), nullptr);
    auto bitmap = renderer_.readPixels(area);
    if (target) SDL_SetRenderTarget(renderer_.renderer(), target);
    return bitmap;
}

std::optional<Bitmap> SdlScreenCapture::renderCamera(const Camera& camera, int width, int height) {
    Engine* engine = Engine::tryCurrent();
    if (!engine) return std::nullopt;
    return renderer_.renderCamera(engine->scene(), camera, width, height);
}

}  // namespace engine::sdl
