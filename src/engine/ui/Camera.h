#pragma once
// An orthographic camera on a world node. The node's position is the centre of the view;
// orthographicSize is half the visible height in world units (one world unit = 100 design units).
// Screen points are pixels with the origin at the lower left and y up; viewport points run 0..1.
// The z of a screen point is the distance in front of the camera, as world z minus camera z.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Reflect;

class Camera : public Component {
  public:
    ~Camera() override;

    float orthographicSize() const { return orthographicSize_; }
    // Sizes that are not finite and positive are refused with a log line.
    void setOrthographicSize(float size);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    Color backgroundColor() const { return backgroundColor_; }

    // The screen the camera draws on, in pixels (set by the engine for the whole process).
    Vec2 pixelSize() const;
    float aspect() const;
    // The world rectangle the camera shows.
    Rect viewRect() const;

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; nullptr when none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    static constexpr const char* kMainTag = "MainCamera";

    void onEnable() override;
    void onDisable() override;
    void awake() override;
    static void reflect(Reflect<Camera>& r);

  private:
    float orthographicSize_ = 5.f;
    std::string tag_;
    Color backgroundColor_{49, 77, 121, 255};
};

}  // namespace engine
