/*
 * Opens an SDL window with a renderer, fonts, scene renderer and presenter, then lets one engine
 * at a time draw into it. attach() installs the hooks, after which the engine's draw hook runs
 * drawFrame(), pumpEvents() feeds input and present() shows the result. Drawing, pointer positions
 * and captures all share mapping_, so it must be refreshed whenever the window changes size. Hooks
 * handed to the engine hold pointers into this object, which is why detach() has to run before
 * either side goes away.
 */
#include "engine/backend/sdl/SdlDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/SdlScreenCapture.h"
#include "engine/backend/sdl/TtfTextMetrics.h"
#include "engine/core/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextMetrics.h"

namespace engine::sdl {

// Only shapes wider than the design get side bars. A 1200 x 800 drawable gives lround(800 * 750 /
// 1334) = 450 pixels of game width and a left bar of (1200 - 450) / 2 = 375. Sizes below 1 count
// as 1, so the division is defined and the viewport is never empty.
SDL_Rect SdlDisplay::letterbox(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    constexpr double kDesignAspect = 750.0 / 1334.0;
    if (static_cast<double>(w) / h <= kDesignAspect) return {0, 0, w, h};
    int gameWidth = std::max(1, static_cast<int>(std::lround(h * kDesignAspect)));
    return {(w - gameWidth) / 2, 0, gameWidth, h};
}

// Each later step needs the earlier ones: hints before SDL starts, the window before its renderer,
// the renderer before the scene. Once the display object exists, a failed step just returns, and
// the destructor tears down whatever was made so far.
std::unique_ptr<SdlDisplay> SdlDisplay::open(const DisplayOptions& options) {
    if (options.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // The window's own pixel buffer: otherwise SDL presents software frames through a GL texture,
        // which on a machine without a GPU is a second software rasteriser doing the same work.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Nobody listens to an offscreen run; the mixer still runs, on SDL's dummy device.
        if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // Stops SDL from turning mouse input into touch events as well, which would deliver each click
    // twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The game draws no composition text of its own: let the input method show it.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError(fmt::format("no display: {}", SDL_GetError()));
        return nullptr;
    }
    std::unique_ptr<SdlDisplay> display(new SdlDisplay());
    int w = std::clamp(options.width, 64, 8192), h = std::clamp(options.height, 64, 8192);
    display->window_ = SDL_CreateWindow(options.title.c_str(), options.x.value_or(SDL_WINDOWPOS_CENTERED),
                                        options.y.value_or(SDL_WINDOWPOS_CENTERED), w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                            (options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN));
    if (!display->window_) {
        logError(fmt::format("no window: {}", SDL_GetError()));
        return nullptr;
    }
    if (!options.offscreen)
        display->renderer_ =
            SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Reached offscreen, or when no accelerated renderer could be created; the software one is the
    // last resort.
    if (!display->renderer_)
        display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!display->renderer_) {
        logError(fmt::format("no renderer: {}", SDL_GetError()));
        return nullptr;
    }
    // The icon and the scene's textures share this cache, so the icon is drawn before the pointer
    // is moved into the scene.
    auto pictures = std::make_shared<PictureCache>(options.pictureCacheDir);
    if (!options.iconFile.empty())
        if (SDL_Surface* icon = pictures->rasterise(options.iconFile, 128, 128, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetWindowIcon(display->window_, icon);
            SDL_FreeSurface(icon);
        }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(display->renderer_, &info) == 0) logInfo(fmt::format("renderer: {}", info.name));
    display->fonts_ = Fonts::open({options.fontPath, options.textCacheDir, {}});
    display->scene_ = std::make_unique<SceneRenderer>(display->renderer_, display->fonts_);
    display->scene_->textures().setPictureCache(std::move(pictures));
    display->presenter_ = std::make_unique<DesktopPresenter>(display->fonts_);
    // The interceptor keeps a raw pointer, valid because this display owns both the presenter and
    // the input that calls it.
    DesktopPresenter* presenter = display->presenter_.get();
    display->input_.setInterceptor(
        [presenter](Vec2 p, bool down) { return presenter->handlePointer(p, down); });
    display->refreshLayout();
    return display;
}

SdlDisplay::WindowRect SdlDisplay::windowRect() const {
    WindowRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.width, &r.height);
    return r;
}

// Users go before what they use: hooks first, then the presenter and scene built on the renderer,
// then the renderer, its window and finally SDL's video subsystem.
SdlDisplay::~SdlDisplay() {
    detach();
    presenter_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The drawable may have more pixels than the window has coordinates: 900 drawable pixels over a
// 450-wide window give a ratio of 2. A zero window size falls back to 1. Without an engine only
// the mapping is updated, and attach() calls this again to pass the size on.
void SdlDisplay::refreshLayout() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    mapping_.viewport = letterbox(dw, dh);
    mapping_.drawableSize = {static_cast<float>(dw), static_cast<float>(dh)};
    mapping_.drawablePerWindow = {ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.f,
                                  wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.f};
    if (engine_)
        engine_->setScreenPixels(
            {static_cast<float>(mapping_.viewport.w), static_cast<float>(mapping_.viewport.h)});
}

void SdlDisplay::attach(Engine& engine) {
    engine_ = &engine;
    refreshLayout();
    if (fonts_) TextMetrics::setCurrent(std::make_shared<TtfTextMetrics>(fonts_));
    // The capture asks for the viewport each time it needs it, so a resize after attach() is
    // respected. It also refers to *scene_, so it is dropped in detach() before the scene is.
    capture_ = std::make_shared<SdlScreenCapture>(*scene_, [this] { return mapping_.viewport; });
    ScreenCapture::setCurrent(capture_);
    engine.setDrawHook([this] { drawFrame(); });
}

void SdlDisplay::detach() {
    // Makes a second call harmless, such as the destructor's after an explicit detach().
    if (!engine_) return;
    engine_->setDrawHook({});
    ScreenCapture::setCurrent(nullptr);
    capture_.reset();
    TextMetrics::setCurrent(nullptr);
    engine_ = nullptr;
}

// The presenter draws after the scene so that its output lies on top.
void SdlDisplay::drawFrame() {
    if (!engine_) return;
    scene_->drawFrame(engine_->scene(), mapping_.viewport);
    presenter_->draw(renderer_, mapping_.viewport);
    placeInputMethod();
}

void SdlDisplay::placeInputMethod() {
    Node* selected = engine_->events().selected();
    if (!selected || !selected->getComponent<InputField>() || !selected->hasRect()) return;
    // The selected field's rect on the window, so the input method's candidates open beside it.
    Rect local = selected->localRect();
    // Starts as an inside-out box that the first corner replaces. Taking minimum and maximum keeps
    // the box upright even if the node's transform mirrors it.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 corner : {Vec2{local.x, local.y}, Vec2{local.x + local.width, local.y + local.height}}) {
        Vec2 world = selected->localToWorld().apply(corner);
        Canvas* canvas = Canvas::of(*selected);
        Vec2 screen = canvas ? Canvas::worldToScreenPoint(canvas->eventCamera(), {world, 0}) : world;
        float wx = (static_cast<float>(mapping_.viewport.x) + screen.x) / mapping_.drawablePerWindow.x;
        // Screen y counts up from the bottom while window y counts down from the top. With a
        // viewport 1600 high at y 0 and a ratio of 2, screen y 400 becomes (1600 - 400) / 2 = 600.
        float wy = (static_cast<float>(mapping_.viewport.y + mapping_.viewport.h) - screen.y) /
                   mapping_.drawablePerWindow.y;
        x0 = std::min(x0, wx), y0 = std::min(y0, wy), x1 = std::max(x1, wx), y1 = std::max(y1, wy);
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    SDL_Rect rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                  static_cast<int>(y1 - y0)};
    // This runs every drawn frame, so SDL is told only when the rectangle has changed.
    if (rect.x == inputRect_.x && rect.y == inputRect_.y && rect.w == inputRect_.w && rect.h == inputRect_.h)
        return;
    inputRect_ = rect;
    SDL_SetTextInputRect(&rect);
}

// Drains the whole queue even after a close request. The presenter can also end the run through
// exitRequested().
bool SdlDisplay::pumpEvents() {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // Done at once, so pointer events later in the same queue are mapped with the new
            // size.
            refreshLayout();
            continue;
        }
        if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            scene_->forgetLayer();  // the backdrop layer's pixels went with the renderer's targets
            continue;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (engine_ && input_.handle(event, *engine_, mapping_)) open = false;
    }
    return open && !presenter_->exitRequested();
}

void SdlDisplay::present() {
    SDL_RenderPresent(renderer_);
}

std::optional<Bitmap> SdlDisplay::capture() {
    return scene_->readPixels(mapping_.viewport);
}

}  // namespace engine::sdl
