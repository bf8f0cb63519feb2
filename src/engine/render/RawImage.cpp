/*
 * Describes RawImage to the reflection: reflectBase runs first, then source_ is registered as
 * "source".
 */
#include "engine/render/RawImage.h"

#include "engine/asset/Reflect.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/GraphicReflect.h"

namespace engine {

void RawImage::reflect(Reflect<RawImage>& r) {
    reflectBase(r);
    r.field("source", &RawImage::source_);
}

}  // namespace engine
