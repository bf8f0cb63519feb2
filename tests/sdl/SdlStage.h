#pragma once
// An offscreen SDL window with a bare engine attached: a camera, one overlay canvas and whatever the
// test puts on it. Frames are drawn by the real renderer and read back as pixels.
#include <memory>
#include <optional>
#include <string>

#include "engine/app/Engine.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/image/Bitmap.h"
#include "engine/scene/Node.h"

namespace sdltest {

struct Rgba {
    int r, g, b, a;
};
Rgba pixel(const engine::Bitmap& bitmap, int x, int y);
bool near(Rgba a, Rgba b, int tolerance = 24);
// Pixels inside [x0, x1) x [y0, y1) (top-left origin) close to `colour`.
int countNear(const engine::Bitmap& bitmap, int x0, int y0, int x1, int y1, Rgba colour, int tolerance = 24);

// An offscreen window attached to an engine made elsewhere (a TestApp's): its frames drawn by the
// real renderer. `open()` is false where no offscreen display can be opened.
class AttachedScreen {
  public:
    AttachedScreen(engine::Engine& engine, int width, int height);
    ~AttachedScreen();
    bool open() const { return display_ != nullptr; }
    // The pixels of the frame just drawn (empty when nothing could be read).
    engine::Bitmap capture();

  private:
    std::unique_ptr<engine::sdl::SdlDisplay> display_;
};

class SdlStage {
  public:
    explicit SdlStage(int width = 450, int height = 800);
    ~SdlStage();

    engine::Engine& engine() { return *engine_; }
    engine::sdl::SdlDisplay& display() { return *display_; }
    engine::Node* canvas() { return canvas_; }
    // A UI node under the canvas (or `parent`) with the rect centred at `position` (canvas units).
    engine::Node* uiNode(const std::string& name, engine::Vec2 position, engine::Vec2 size,
                         engine::Node* parent = nullptr);
    // One engine frame (drawn) and its pixels.
    engine::Bitmap frame();

  private:
    std::string dataDir_;
    std::unique_ptr<engine::sdl::SdlDisplay> display_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Node* canvas_ = nullptr;
};

}  // namespace sdltest
