/*
 * Converts between design units, screen pixels, world points and canvas coordinates. The two
 * ratios and the status-bar height are cached in one shared state until reset, while the other
 * conversions read the screen size on each call. The point conversions build on each other: a
 * screen point becomes a world point on the rect's plane, and that becomes a local point.
 */
#include "game/frame/ScreenUtil.h"

#include <optional>

#include "engine/scene/Node.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace game {
namespace {

struct ScreenState {
    std::optional<float> wRatio;
    std::optional<float> hRatio;
    std::optional<int> statubarHeight;
};

ScreenState& state() {
    static ScreenState s;
    return s;
}

const engine::Camera* orMain(const engine::Camera* camera) {
    return camera ? camera : engine::Camera::main();
}

}  // namespace

float ScreenUtil::wRatio() {
    // A change of screen size after the first read is not seen until reset. A screen 1125 pixels
    // wide gives 1125 / 750 = 1.5.
    if (!state().wRatio) state().wRatio = engine::Screen::width() / designWidth;
    return *state().wRatio;
}

float ScreenUtil::hRatio() {
    if (!state().hRatio) state().hRatio = engine::Screen::height() / designHeight;
    return *state().hRatio;
}

int ScreenUtil::statubarHeight() {
    if (!state().statubarHeight) state().statubarHeight = 20;
    return *state().statubarHeight;
}

void ScreenUtil::setStatubarHeight(int height) {
    if (height >= 1) state().statubarHeight = height;
}

float ScreenUtil::screenWidth() {
    const float W = engine::Screen::width(), H = engine::Screen::height();
    // The width once the height is scaled to 1334, but never less than the pixel width: 750 x 667
    // gives 750 / 375 * 750 = 1500.
    const float w = W / (H / designHeight * designWidth) * designWidth;
    return w >= W ? w : W;
}

float ScreenUtil::screenHeight() {
    const float W = engine::Screen::width(), H = engine::Screen::height();
    // Here the smaller value wins: 1500 x 2668 gives 2668 / 2668 * 1334 = 1334, while 375 x 667
    // also gives 1334 but returns 667.
    const float h = H / (W / designWidth * designHeight) * designHeight;
    return h < H ? h : H;
}

float ScreenUtil::realWidth(float width) {
    return width / designWidth * engine::Screen::width();
}

float ScreenUtil::realHeight(float height) {
    return height / designHeight * engine::Screen::height();
}

engine::Vec3 ScreenUtil::getScreenPosition1(const engine::Node& canvasRect, const engine::Node& target) {
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera the result is zero, which a caller cannot tell from a target at the
    // canvas centre.
    if (!camera) return {};
    const engine::Vec3 viewport = camera->worldToViewportPoint(target.worldPosition());
    const engine::Rect canvas = canvasRect.localRect();
    // Subtracting 0.5 moves the origin to the centre: a viewport x of 0.75 on a canvas 800 wide
    // gives 200.
    return {(viewport.x - 0.5f) * canvas.width, (viewport.y - 0.5f) * canvas.height, 0};
}

engine::Vec3 ScreenUtil::getScreenPosition(const engine::Node& canvasRect, const engine::Node& target) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    const engine::Vec3 screen = camera->worldToScreenPoint(target.worldPosition());
    const engine::Rect canvas = canvasRect.localRect();
    const float W = engine::Screen::width(), H = engine::Screen::height();
    // Pixel x 1125 on a 1500-pixel screen with a canvas 750 wide gives 562.5 - 375 = 187.5. The
    // screen point's z is kept, where getScreenPosition1 returns 0.
    return {screen.x * canvas.width / W - canvas.width * 0.5f,
            screen.y * canvas.height / H - canvas.height * 0.5f, screen.z};
}

engine::Vec2 ScreenUtil::worldToScreenPoint(engine::Vec3 worldPoint, const engine::Camera* scenceCamera) {
    return engine::Canvas::worldToScreenPoint(orMain(scenceCamera), worldPoint);
}

bool ScreenUtil::screenToWorldPoint(const engine::Node& rect, engine::Vec2 screenPoint,
                                    engine::Vec3& worldPoint, const engine::Camera* scenceCamera) {
    const engine::Camera* camera = orMain(scenceCamera);
    if (!camera) return false;
    // An orthographic ray is parallel to the view axis, so it meets the rect's plane (z = const) always.
    const float planeZ = rect.worldPosition().z;
    // Depth is measured from the camera along world z: a plane at 90 and a camera at -10 give 100.
    const float depth = planeZ - camera->node().worldPosition().z;
    worldPoint = camera->screenToWorldPoint(engine::Vec3(screenPoint.x, screenPoint.y, depth));
    worldPoint.z = planeZ;
    return true;
}

bool ScreenUtil::screenToLocalPoint(const engine::Node& rect, engine::Vec2 screenPoint,
                                    engine::Vec2& localPoint, const engine::Camera* scenceCamera) {
    engine::Vec3 world;
    // With no camera at all, localPoint keeps whatever the caller had in it.
    if (!screenToWorldPoint(rect, screenPoint, world, scenceCamera)) return false;
    localPoint = rect.worldToLocal().apply(world.xy());
    return true;
}

engine::Vec2 ScreenUtil::localToScreenPoint(const engine::Node& obj, const engine::Camera* scenceCamera) {
    return worldToScreenPoint(obj.worldPosition(), scenceCamera);
}

void ScreenUtil::reset() {
    state() = ScreenState{};
}

}  // namespace game
