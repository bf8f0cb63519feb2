/*
 * Translates SDL events into calls on the engine's event system and back key. Pointer positions
 * pass through toScreen(), then press(), move() and release(), which the mouse and a single
 * tracked finger share. The interceptor is asked at press time, and its answer holds until that
 * press is released. handle() must therefore see events in order, with a mapping that matches the
 * current window.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine::sdl {

// With a viewport of {375, 0, 450, 800} and a ratio of 1, window point (600, 200) becomes x = 600
// - 375 = 225 and y = 800 - 200 = 600. An empty viewport yields nullopt even when clamping.
std::optional<Vec2> SdlInput::toScreen(const Mapping& m, Vec2 window, bool clampInside) {
    float x = window.x * m.drawablePerWindow.x - static_cast<float>(m.viewport.x);
    float y = window.y * m.drawablePerWindow.y - static_cast<float>(m.viewport.y);
    float w = static_cast<float>(m.viewport.w), h = static_cast<float>(m.viewport.h);
    if (w <= 0.f || h <= 0.f) return std::nullopt;
    if (clampInside) {
        // The last pixel inside is w - 1, because w itself already counts as outside in the
        // unclamped test.
        x = std::clamp(x, 0.f, w - 1.f);
        y = std::clamp(y, 0.f, h - 1.f);
    } else if (x < 0.f || y < 0.f || x >= w || y >= h) {
        return std::nullopt;
    }
    return Vec2{x, h - y};
}

// The answer is remembered so the rest of the gesture follows it: the engine gets neither moves
// nor the release of a press it never saw.
void SdlInput::press(Engine& engine, Vec2 point) {
    last_ = point;
    intercepted_ = intercept_ && intercept_(point, true);
    if (!intercepted_) engine.events().pointerDown(point);
}

void SdlInput::move(Engine& engine, Vec2 point) {
    last_ = point;
    if (!intercepted_) engine.events().pointerMove(point);
}

// An intercepted press reports its end to the interceptor alone, and the flag is cleared so the
// next press is decided afresh.
void SdlInput::release(Engine& engine, Vec2 point) {
    last_ = point;
    if (intercepted_) {
        if (intercept_) intercept_(point, false);
        intercepted_ = false;
        return;
    }
    engine.events().pointerUp(point);
}

bool SdlInput::handle(const SDL_Event& event, Engine& engine, const Mapping& m) {
    switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; those are skipped because the finger
            // cases below handle the touch itself.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (auto p =
                    toScreen(m, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)})) {
                // Set only for a press inside the viewport, so a click on the side bars starts
                // nothing and its release is ignored.
                mouseDown_ = true;
                press(engine, *p);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // While the button is held the point is clamped, so a drag beyond the edge keeps
            // moving along it. Plain hovering outside is dropped.
            if (auto p = toScreen(m, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
                                  mouseDown_))
                move(engine, *p);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            // A release outside the window still ends the press, at the nearest edge.
            if (auto p = toScreen(m, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)},
                                  true))
                release(engine, *p);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window, turned here into window coordinates so
            // toScreen() can scale them like the mouse. At 0.5 of a 900-pixel drawable with ratio
            // 2 this gives 225, which toScreen() doubles to 450. The lower bound avoids dividing
            // by zero.
            Vec2 window{event.tfinger.x * m.drawableSize.x / std::max(m.drawablePerWindow.x, 1e-6f),
                        event.tfinger.y * m.drawableSize.y / std::max(m.drawablePerWindow.y, 1e-6f)};
            if (event.type == SDL_FINGERDOWN) {
                if (finger_ || mouseDown_) break;  // one finger plays
                if (auto p = toScreen(m, window)) {
                    finger_ = event.tfinger.fingerId;
                    press(engine, *p);
                }
            } else if (finger_ && *finger_ == event.tfinger.fingerId) {
                // Clamped like a mouse drag, so a finger sliding off the game screen still moves
                // and ends its press.
                auto p = toScreen(m, window, true);
                if (!p) break;
                if (event.type == SDL_FINGERMOTION) {
                    move(engine, *p);
                } else {
                    finger_.reset();
                    release(engine, *p);
                }
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // The mouse left the window without a press: whatever it hovered is exited.
            if (event.window.event == SDL_WINDOWEVENT_LEAVE && !mouseDown_ && !finger_)
                engine.events().pointerMove({-1.f, -1.f});
            break;
        case SDL_MOUSEWHEEL:
            // The wheel scrolls at the last pointer position; a precise wheel step of 1 becomes
            // 40.
            engine.events().scroll(last_, {event.wheel.preciseX * 40.f, event.wheel.preciseY * 40.f});
            break;
        case SDL_TEXTINPUT:
            engine.events().textInput(event.text.text);
            break;
        // Typed characters arrive as SDL_TEXTINPUT, so only editing, navigation and back keys are
        // mapped here.
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    engine.pressBackKey();
                    break;
                case SDLK_BACKSPACE:
                    engine.events().keyDown(Key::Backspace);
                    break;
                case SDLK_DELETE:
                    engine.events().keyDown(Key::Delete);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    engine.events().keyDown(Key::Enter);
                    break;
                case SDLK_TAB:
                    engine.events().keyDown(Key::Tab);
                    break;
                case SDLK_LEFT:
                    engine.events().keyDown(Key::Left);
                    break;
                case SDLK_RIGHT:
                    engine.events().keyDown(Key::Right);
                    break;
                case SDLK_HOME:
                    engine.events().keyDown(Key::Home);
                    break;
                case SDLK_END:
                    engine.events().keyDown(Key::End);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace engine::sdl
