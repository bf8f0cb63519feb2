#pragma once
// Include in the .cpp that defines a component's reflect() table.
#include "engine/asset/ComponentRegistry.h"
#include "engine/asset/FieldCodec.h"

namespace engine {
template <class T>
template <class M>
Reflect<T>& Reflect<T>::field(const char* name, M T::*member) {
    type_.fields[name] = [member, fieldName = std::string(name)](Component& c, const nlohmann::json& value,
                                                                 InstantiateContext& ctx) {
        FieldCodec<M>::read(value, static_cast<T&>(c).*member, ctx, fieldName);
    };
    return *this;
}
}  // namespace engine
