#pragma once
// The prefab fields every graphic shares; included by the .cpp of each graphic type.
#include "engine/asset/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class T>
void Graphic::reflectBase(Reflect<T>& r) {
    r.field("color", static_cast<Color T::*>(&Graphic::color_))
        .field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget_))
        .field("sortingOrder", static_cast<int T::*>(&Graphic::sortingOrder_))
        .field("material", static_cast<std::string T::*>(&Graphic::material_));
}

}  // namespace engine
