#pragma once
// SDL's mouse, touch, wheel, keyboard and text events as the engine's input. The mouse plays the
// finger; a touch screen's first finger does too. Screen points are pixels of the game screen with
// the origin at the lower left, so window positions are scaled to drawable pixels (high-DPI
// windows), moved into the letterboxed viewport and flipped in y.
#include <SDL2/SDL.h>

#include <functional>
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

class SdlInput {
  public:
    struct Mapping {
        SDL_Rect viewport{};           // the game screen in drawable pixels
        Vec2 drawablePerWindow{1, 1};  // drawable pixels per window coordinate
        Vec2 drawableSize{0, 0};       // for touch positions, which come as 0..1 of the window
    };

    // Where a window position lands on the game screen; nullopt outside the viewport.
    static std::optional<Vec2> toScreen(const Mapping& mapping, Vec2 window, bool clampInside = false);

    // Feeds one event to the engine; true when the window was asked to close. `intercept` sees
    // pointer presses first (a modal dialog over the game takes them): when it returns true the
    // engine does not get the press.
    bool handle(const SDL_Event& event, Engine& engine, const Mapping& mapping);
    void setInterceptor(std::function<bool(Vec2 screenPoint, bool down)> intercept) {
        intercept_ = std::move(intercept);
    }

  private:
    void press(Engine& engine, Vec2 point);
    void move(Engine& engine, Vec2 point);
    void release(Engine& engine, Vec2 point);

    std::function<bool(Vec2, bool)> intercept_;
    bool mouseDown_ = false;
    bool intercepted_ = false;
    std::optional<SDL_FingerID> finger_;
    Vec2 last_{0, 0};
};

}  // namespace engine::sdl
