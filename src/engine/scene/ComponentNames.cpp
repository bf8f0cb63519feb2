/*
 * Keeps one process-wide map from component type to name; naming a type again replaces its string,
 * so views returned earlier for it must not be kept.
 */
#include "engine/scene/ComponentNames.h"

#include <map>

namespace engine {
namespace {
std::map<std::type_index, std::string>& names() {
    static std::map<std::type_index, std::string> byType;
    return byType;
}
}  // namespace

void setComponentTypeName(std::type_index type, std::string name) {
    names()[type] = std::move(name);
}

std::string_view componentTypeName(std::type_index type) {
    auto found = names().find(type);
    return found == names().end() ? std::string_view{} : std::string_view(found->second);
}

}  // namespace engine
