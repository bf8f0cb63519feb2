/*
 * Stands in for a drawing backend by returning bitmaps filled with one colour. A single shared
 * pointer, created on first use, holds the implementation in force. current() returns a plain
 * reference to that object, which does not keep it alive, so fetch it again after setCurrent() has
 * replaced it.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

constexpr int kMaxSide = 8192;

// Red goes in the top byte and alpha is forced to opaque: r 0x12, g 0x34, b 0x56 give 0x123456FF.
std::uint32_t packed(Color c) {
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | 0xFFu;
}

class HeadlessScreenCapture final : public ScreenCapture {
  public:
    std::optional<Bitmap> captureScreen(Rect rect) override {
        Vec2 screen = Screen::size();
        float x0 = std::max(rect.x, 0.f), y0 = std::max(rect.y, 0.f);
        float x1 = std::min(rect.x + rect.width, screen.x), y1 = std::min(rect.y + rect.height, screen.y);
        // Written as negations so that a NaN edge is refused as well as an empty overlap. On a
        // screen 800 wide, x -50 with width 200 clips to 0..150.
        if (!(x1 > x0) || !(y1 > y0)) return std::nullopt;
        Camera* camera = Camera::main();
        return Bitmap::blank(static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0)),
                             packed(camera ? camera->backgroundColor() : Color{0, 0, 0, 255}));
    }
    std::optional<Bitmap> renderCamera(const Camera& camera, int width, int height) override {
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
        return Bitmap::blank(width, height, packed(camera.backgroundColor()));
    }
};

std::shared_ptr<ScreenCapture>& installed() {
    static std::shared_ptr<ScreenCapture> capture = std::make_shared<HeadlessScreenCapture>();
    return capture;
}

}  // namespace

ScreenCapture& ScreenCapture::current() {
    return *installed();
}

void ScreenCapture::setCurrent(std::shared_ptr<ScreenCapture> capture) {
    installed() = capture ? std::move(capture) : std::make_shared<HeadlessScreenCapture>();
}

}  // namespace engine
