/*
 * Enlarges the orthographic camera once, at start, if the view is narrower than desWidth, and logs
 * the figures.
 */
#include "game/frame/CameraManager.h"

#include <string>

#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"

namespace game {
namespace {
// std::to_string writes six decimals; the trailing zeros and then a bare point are cut, so
// 5.000000 becomes "5".
std::string number(float value) {
    std::string text = std::to_string(value);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}
}  // namespace

void CameraManager::start() {
    const float W = engine::Screen::width(), H = engine::Screen::height();
    engine::logDebug("screenHeight = " + number(H));
    engine::Camera* camera = node().getComponent<engine::Camera>();
    if (!camera || !(W > 0) || !(H > 0)) return;
    const float aspect = W / H;
    const float size = camera->orthographicSize();
    // The orthographic size is half the view height. Size 6.67 at aspect 0.45 shows 6.003 units,
    // less than 7.5, so the size becomes 7.5 / 0.9, about 8.33.
    const float cameraWidth = 2 * size * aspect;
    engine::logDebug("cameraWidth = " + number(cameraWidth) + ",orthographicSize = " + number(size));
    if (cameraWidth < desWidth) {
        const float newSize = desWidth / (aspect * 2);
        camera->setOrthographicSize(newSize);
        engine::logDebug("new orthographicSize = " + number(newSize));
    }
}

void CameraManager::reflect(engine::Reflect<CameraManager>&) {}

}  // namespace game
