#pragma once
// Shows the picture a camera draws into (its RenderTarget) on a UI rect.
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RenderTarget;
template <class T>
class Reflect;

class RawImage : public Graphic {
  public:
    RenderTarget* source() const { return source_.get(); }
    void setSource(RenderTarget* target) { source_ = Ref<RenderTarget>(target); }
    static void reflect(Reflect<RawImage>& r);

  private:
    Ref<RenderTarget> source_;
};

}  // namespace engine
