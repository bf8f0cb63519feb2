// Screenshots: the picture comes from the engine's screen capture (the drawing backend's, or the plain
// background of a headless run) and is written as PNG.
#include <cmath>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/image/Png.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Node.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"
#include "game/frame/ScreenUtil.h"

namespace game {
namespace {

// The shared last step of all four captures. An empty name, a missing or zero-sized picture, a
// failed encoding and a failed write each log a warning and return false.
bool writePicture(const std::optional<engine::Bitmap>& picture, const std::string& fileName) {
    if (fileName.empty() || !picture || !picture->valid() || picture->width == 0 || picture->height == 0) {
        engine::logWarn("截图失败: " + fileName);
        return false;
    }
    std::vector<std::uint8_t> png = engine::encodePng(*picture);
    if (png.empty() || !engine::writeFile(fileName, std::span<const std::uint8_t>(png))) {
        engine::logWarn("截图写入失败: " + fileName);
        return false;
    }
    engine::logDebug("截取了一张图片: " + fileName);
    return true;
}

engine::Rect wholeScreen() {
    return {0, 0, engine::Screen::width(), engine::Screen::height()};
}

}  // namespace

// Does not wait for the end of the frame, unlike the two routines below.
bool ScreenUtil::ScreenShotFile(const std::string& fileName) {
    return writePicture(engine::ScreenCapture::current().captureScreen(wholeScreen()), fileName);
}

// The parameters are taken by value because the routine outlives the call that starts it; a
// reference could dangle after the wait.
engine::Routine ScreenUtil::ScreenShotTex(std::string fileName, std::function<void()> callBack) {
    engine::FrameAwaiter drawn = engine::endOfFrame();
    co_await drawn;
    // The file is written before callBack is tested, so an empty callback still leaves a picture
    // on disk.
    if (writePicture(engine::ScreenCapture::current().captureScreen(wholeScreen()), fileName) && callBack)
        callBack();
}

engine::Routine ScreenUtil::ScreenCapture(engine::Rect rect, std::string fileName,
                                          std::function<void()> callBack) {
    engine::FrameAwaiter drawn = engine::endOfFrame();
    co_await drawn;
    // Only the size is rounded down, the origin is passed on as given: 100.7 x 50.2 becomes 100 x
    // 50.
    engine::Rect whole{rect.x, rect.y, std::floor(rect.width), std::floor(rect.height)};
    if (writePicture(engine::ScreenCapture::current().captureScreen(whole), fileName) && callBack) callBack();
}

std::optional<engine::Bitmap> ScreenUtil::CameraCapture(engine::Camera& camera, engine::Rect rect,
                                                        const std::string& fileName) {
    // A camera node that was inactive is switched on for the render and stays on afterwards.
    if (!camera.node().activeSelf()) camera.node().setActive(true);
    std::optional<engine::Bitmap> picture = engine::ScreenCapture::current().renderCamera(
        camera, static_cast<int>(rect.width), static_cast<int>(rect.height));
    // The write result is not passed on: the picture is returned even if saving failed, so a
    // returned picture does not prove that the file exists.
    writePicture(picture, fileName);
    return picture;
}

}  // namespace game
