#pragma once
// A rectangular tap area around the node's origin plus offset, size in world units.
#include "engine/ui/HitShape.h"

namespace engine {

template <class T>
class Reflect;

class BoxHit : public HitShape {
  public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; }
    static void reflect(Reflect<BoxHit>& r);

  protected:
    bool containsLocalPoint(Vec2 local) const override;

  private:
    Vec2 size_{1, 1};
};

}  // namespace engine
