#pragma once
// A picture on a UI rect, or on a world node. On a UI node it fills its rect (keeping the picture's
// aspect when asked, or cut by a fill amount for bars and timers); on a world node without canvas
// it is drawn at its native size, 100 design units to the world unit, centred on the node.
#include <vector>

#include "engine/asset/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectOffset.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
  public:
    // Fill origins: horizontal 0 left / 1 right; vertical 0 bottom / 1 top;
    // radial 0 bottom / 1 right / 2 top / 3 left.
    static constexpr float kWorldUnitsPerDesignUnit = 0.01f;

    const SpritePtr& sprite() const { return sprite_; }
    void setSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    ImageType type() const { return type_; }
    void setType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // Always within 0..1; a value that is not a number is refused with a log line.
    float fillAmount() const;
    void setFillAmount(float amount);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool value) { preserveAspect_ = value; }
    // Border of a sliced picture in its own pixels (kept unstretched at the corners).
    const RectOffset& border() const { return border_; }
    void setBorder(RectOffset border) { border_ = border; }

    // Gives a UI node the picture's size in design units; nothing without a picture.
    void setNativeSize();
    bool onWorldNode() const { return canvas() == nullptr; }

    // Where the picture is drawn, in the node's local units (world units on world nodes).
    Rect drawRect() const;
    // The visible part as a polygon in local units: the draw rect's corners for simple and sliced
    // images, the filled part for filled ones (a fan from the centre for radial fills); empty when
    // nothing is visible.
    std::vector<Vec2> visiblePolygon() const;

    void awake() override;
    static void reflect(Reflect<Image>& r);

  private:
    std::vector<Vec2> radialPolygon(const Rect& rect, float amount) const;

    SpritePtr sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.f;
    bool preserveAspect_ = false;
    RectOffset border_;
};

}  // namespace engine
