#pragma once
// Base of everything a canvas draws and hit-tests: a colour, whether taps stop on it, a tint that
// widgets (a pressed button) lay over the colour without changing it, and the named parameters of
// the material a page asset may draw it with (an overlay's hole centre and size).
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiMesh.h"

namespace engine {

template <class T>
class Reflect;
class Camera;
class Canvas;

class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // 0..1 alpha of the colour, as game code fades things.
    float alpha() const { return static_cast<float>(color_.a) / 255.f; }
    void setAlpha(float alpha);
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool value) { raycastTarget_ = value; }
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    // Drawing order among world-space pictures (higher on top); canvases use the hierarchy instead.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // colour x tint, alpha also multiplied by the canvas groups above.
    Color drawColor() const;
    // The canvas that draws this graphic; nullptr on a world node.
    Canvas* canvas() const;

    // A graphic that draws triangles of its own fills the mesh and returns true; the renderer then
    // draws the mesh instead of the graphic's usual picture or rect.
    virtual bool buildMesh(UiMesh& mesh) const {
        (void)mesh;
        return false;
    }

    // Whether a tap at the screen point lands on this graphic: inside its rect, not clipped by a
    // mask, not in a subtree whose group lets taps through, and accepted by every input filter on
    // the node and its parents. Does not look at raycastTarget (the event system does).
    virtual bool raycast(Vec2 screenPoint, const Camera* camera) const;

    const std::string& material() const { return material_; }
    void setMaterial(std::string name) { material_ = std::move(name); }
    void setMaterialFloat(const std::string& name, float value) { materialParams_[name] = {value, 0, 0, 0}; }
    void setMaterialVector(const std::string& name, std::array<float, 4> value) {
        materialParams_[name] = value;
    }
    float materialFloat(std::string_view name) const;
    std::array<float, 4> materialVector(std::string_view name) const;
    bool hasMaterialParameter(std::string_view name) const;

    void awake() override;

  protected:
    // The shared fields in a subclass's reflect table (defined in GraphicReflect.h).
    template <class T>
    static void reflectBase(Reflect<T>& r);

    Color color_{255, 255, 255, 255};
    bool raycastTarget_ = true;
    Color tint_{255, 255, 255, 255};
    int sortingOrder_ = 0;
    std::string material_;
    std::map<std::string, std::array<float, 4>, std::less<>> materialParams_;
};

}  // namespace engine
