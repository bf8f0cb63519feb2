#pragma once
// A picture of the game's resources ("Images/vegetables/tomato") or one made at run time (a QR code,
// a downloaded avatar). Native size comes from the SVG's width/height, or the bitmap's size.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct Bitmap;

struct Sprite {
    std::string path;                      // resource path without extension; empty for run-time pictures
    std::string file;                      // file on disk (SVG or PNG); empty for run-time pictures
    Vec2 nativeSize{0, 0};                 // in design units (= SVG px)
    Rect sheetRect{};                      // cell inside the file for sheet sprites; empty = whole picture
    std::shared_ptr<const Bitmap> bitmap;  // run-time pixels, when there is no file
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
