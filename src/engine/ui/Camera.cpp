/*
 * Maps between world units and screen pixels for an orthographic view and keeps the list of
 * enabled cameras shared by the whole process. The vertical size sets the scale and the screen's
 * aspect gives the width. Each conversion reads the current screen size and node position, so
 * nothing has to be refreshed after a resize or a move.
 */
#include "engine/ui/Camera.h"

#include <algorithm>

#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {
// Enabled cameras in the order they were enabled; a camera leaves on disable and on destruction
// (a scene torn down at the end of a run destroys components without their hooks).
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
void forget(Camera* camera) {
    auto& list = enabledCameras();
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}
}  // namespace

Camera::~Camera() {
    forget(this);
}

void Camera::reflect(Reflect<Camera>& r) {
    r.field("orthographicSize", &Camera::orthographicSize_)
        .field("tag", &Camera::tag_)
        .field("backgroundColor", &Camera::backgroundColor_);
}

void Camera::awake() {
    // Values bound through reflect do not pass the setter, so its limits are applied again here. A
    // zero size would make worldToScreenPoint divide by zero.
    if (!std::isfinite(orthographicSize_) || orthographicSize_ <= 0.f) {
        logError(fmt::format("camera on {}: orthographicSize {} is not usable; using 5", node().path(),
                             orthographicSize_));
        orthographicSize_ = 5.f;
    }
}

void Camera::setOrthographicSize(float size) {
    if (!std::isfinite(size) || size <= 0.f) {
        logError(fmt::format("camera on {}: orthographicSize {} refused", node().path(), size));
        return;
    }
    orthographicSize_ = size;
}

void Camera::onEnable() {
    // Removing first keeps a single entry per camera and moves a re-enabled one to the end of the
    // order.
    forget(this);
    enabledCameras().push_back(this);
}

void Camera::onDisable() {
    forget(this);
}

Vec2 Camera::pixelSize() const {
    return Screen::size();
}

float Camera::aspect() const {
    Vec2 px = pixelSize();
    return px.x / px.y;
}

Rect Camera::viewRect() const {
    float h = orthographicSize_ * 2.f;
    float w = h * aspect();
    Vec3 c = node().worldPosition();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec2 px = pixelSize();
    // Size 5 on a screen 1000 pixels high gives 1000 / 10 = 100 pixels per unit, so a point 2
    // units right of the camera lands 200 pixels right of the middle.
    float pixelsPerUnit = px.y / (orthographicSize_ * 2.f);
    Vec3 c = node().worldPosition();
    return {(world.x - c.x) * pixelsPerUnit + px.x * 0.5f, (world.y - c.y) * pixelsPerUnit + px.y * 0.5f,
            world.z - c.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Vec2 px = pixelSize();
    float unitsPerPixel = orthographicSize_ * 2.f / px.y;
    Vec3 c = node().worldPosition();
    return {c.x + (screen.x - px.x * 0.5f) * unitsPerPixel, c.y + (screen.y - px.y * 0.5f) * unitsPerPixel,
            c.z + screen.z};
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec3 s = worldToScreenPoint(world);
    Vec2 px = pixelSize();
    // Only x and y become fractions of the screen; z stays a distance in world units.
    return {s.x / px.x, s.y / px.y, s.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    Vec2 px = pixelSize();
    return screenToWorldPoint({viewport.x * px.x, viewport.y * px.y, viewport.z});
}

Camera* Camera::main() {
    auto& list = enabledCameras();
    for (Camera* camera : list)
        if (camera->tag_ == kMainTag && camera->isActiveAndEnabled()) return camera;
    for (Camera* camera : list)
        if (camera->isActiveAndEnabled()) return camera;
    return nullptr;
}

// This is the live list, not a copy: enabling, disabling or destroying a camera while looping over
// it invalidates the iterators.
const std::vector<Camera*>& Camera::allCameras() {
    return enabledCameras();
}

}  // namespace engine
