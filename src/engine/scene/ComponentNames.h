#pragma once
// The name each component type is registered under, for the scene's own log lines. The asset layer's
// registry names the types as it registers them; the scene only reads the names.
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

void setComponentTypeName(std::type_index type, std::string name);
// Empty for a type nobody registered.
std::string_view componentTypeName(std::type_index type);

}  // namespace engine
