#pragma once
// The design screen (750 x 1334 portrait, 100 design units per world unit), the real screen's ratios
// to it, the status-bar height the native layer reports, conversions between world, screen and layout
// coordinates, and screenshots. Captures go through the engine's screen capture, which the drawing
// backend installs; headless runs capture a plain background.
#include <optional>
#include <string>

#include <functional>
#include "engine/core/Math.h"
#include "engine/image/Bitmap.h"
#include "engine/routine/Routine.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace game {

class ScreenUtil {
  public:
    static constexpr float designWidth = 750;
    static constexpr float designHeight = 1334;

    // Ratios of the screen in pixels to the design, taken once at first use.
    static float wRatio();
    static float hRatio();
    static int statubarHeight();
    // Heights below 1 are not a measurement and leave the current value.
    static void setStatubarHeight(int height);

    static float screenWidth();
    static float screenHeight();
    static float realWidth(float width);
    static float realHeight(float height);

    // The target's position relative to the canvas centre, through the main camera's viewport.
    static engine::Vec3 getScreenPosition1(const engine::Node& canvasRect, const engine::Node& target);
    // The same through the main camera's screen point, scaled from pixels to canvas units.
    static engine::Vec3 getScreenPosition(const engine::Node& canvasRect, const engine::Node& target);

    // A null camera means the main camera.
    static engine::Vec2 worldToScreenPoint(engine::Vec3 worldPoint, const engine::Camera* scenceCamera);
    static bool screenToWorldPoint(const engine::Node& rect, engine::Vec2 screenPoint,
                                   engine::Vec3& worldPoint, const engine::Camera* scenceCamera);
    static bool screenToLocalPoint(const engine::Node& rect, engine::Vec2 screenPoint,
                                   engine::Vec2& localPoint, const engine::Camera* scenceCamera);
    static engine::Vec2 localToScreenPoint(const engine::Node& obj, const engine::Camera* scenceCamera);

    // Captures the last drawn screen into a PNG file; false (with a log line) when nothing was written.
    static bool ScreenShotFile(const std::string& fileName);
    // Routines for a component to start: they wait for the end of the frame so the picture is the one
    // just drawn. The callback runs only when the file was written.
    static engine::Routine ScreenShotTex(std::string fileName, std::function<void()> callBack);
    static engine::Routine ScreenCapture(engine::Rect rect, std::string fileName,
                                         std::function<void()> callBack);
    // What the camera sees, rendered once into a rect-sized picture and written as PNG.
    static std::optional<engine::Bitmap> CameraCapture(engine::Camera& camera, engine::Rect rect,
                                                       const std::string& fileName);

    // Forgets the ratios and the status-bar height (a new game session on another screen).
    static void reset();

    ScreenUtil() = delete;
};

}  // namespace game
