#pragma once
// The desktop's window (or SDL's offscreen driver on machines without a display) with everything the
// engine needs from it: the renderer, the fonts and the text metrics, screen captures, input and the
// presenter of the native layer's toasts and dialogs.
//
// The game screen is letterboxed: a window wider than the 750 x 1334 design's portrait shape shows
// the game in a centred column of that shape; a narrower or taller one is filled (canvases and the
// world camera adapt, as on phones).
#include <SDL2/SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/DesktopPresenter.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/image/Bitmap.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

class Fonts;
class SdlScreenCapture;

struct DisplayOptions {
    bool offscreen = false;  // SDL's offscreen driver and the software renderer
    int width = 450, height = 800;
    std::optional<int> x, y;  // the window's top-left corner on the desktop; absent: centred
    std::string title = "菜市场";
    std::string fontPath;         // empty: find the system's CJK font
    std::string iconFile;         // an SVG for the window's icon; empty: none
    std::string pictureCacheDir;  // where rasterised pictures are kept between runs; empty: nowhere
    std::string textCacheDir;     // where measured and drawn texts are kept between runs; empty: nowhere
};

class SdlDisplay {
  public:
    // nullptr (logged) when SDL video, the window or the renderer cannot be had.
    static std::unique_ptr<SdlDisplay> open(const DisplayOptions& options);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Makes the engine draw here: the draw hook, the text metrics, the screen capture and the screen
    // size. detach() undoes it (before the engine goes).
    void attach(Engine& engine);
    void detach();

    // Handles waiting events; false when the window was closed.
    bool pumpEvents();
    void present();
    // Drawn-frame pixels of the game screen (before present).
    std::optional<Bitmap> capture();
    // Recomputes the letterbox from the drawable size and tells the engine the new screen size.
    void refreshLayout();

    SDL_Window* window() const { return window_; }
    // The window's position on the desktop and its size, in window coordinates.
    struct WindowRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    WindowRect windowRect() const;
    SDL_Renderer* renderer() const { return renderer_; }
    SceneRenderer& sceneRenderer() { return *scene_; }
    DesktopPresenter& presenter() { return *presenter_; }
    SdlInput& input() { return input_; }
    const std::shared_ptr<Fonts>& fonts() const { return fonts_; }
    // The game screen's size in pixels (the window's drawable inside the letterbox).
    Vec2 screenSize() const {
        return {static_cast<float>(mapping_.viewport.w), static_cast<float>(mapping_.viewport.h)};
    }
    const SdlInput::Mapping& inputMapping() const { return mapping_; }

    // The game screen inside a drawable of w x h pixels (exposed for tests).
    static SDL_Rect letterbox(int drawableWidth, int drawableHeight);

  private:
    SdlDisplay() = default;
    void drawFrame();
    void placeInputMethod();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<Fonts> fonts_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<DesktopPresenter> presenter_;
    std::shared_ptr<SdlScreenCapture> capture_;
    SdlInput input_;
    SdlInput::Mapping mapping_;
    Engine* engine_ = nullptr;
    SDL_Rect inputRect_{0, 0, 0, 0};
};

}  // namespace engine::sdl
