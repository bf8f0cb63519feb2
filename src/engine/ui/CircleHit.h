#pragma once
// A round tap area around the node's origin plus offset, radius in world units.
#include "engine/ui/HitShape.h"

namespace engine {

template <class T>
class Reflect;

class CircleHit : public HitShape {
  public:
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    static void reflect(Reflect<CircleHit>& r);

  protected:
    bool containsLocalPoint(Vec2 local) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
