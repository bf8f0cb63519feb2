/*
 * Finds component types by registered name or by C++ type, calls their methods by name, and turns
 * node paths and method bindings from prefab JSON into live targets. The name map holds the full
 * entries and the type map only names, so a lookup by type goes through both. resolvePath and
 * resolveMethod report an unknown path, type or method to the InstantiateContext and return null
 * or an empty function, so a broken reference does not stop the rest of the prefab.
 */
#include "engine/asset/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include "engine/asset/FieldCodec.h"
#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

// The pointer leads into the map's own node, so it stays valid while other names are added; adding
// the same name again overwrites the entry behind it.
const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : find(it->second);
}

std::string_view ComponentRegistry::nameOf(const Component& component) {
    return componentTypeName(typeid(component));
}

bool ComponentRegistry::invoke(Component& component, std::string_view method,
                               const std::string& argument) const {
    const ComponentType* type = find(std::type_index(typeid(component)));
    if (!type) return false;
    auto it = type->methods.find(method);
    if (it == type->methods.end()) return false;
    it->second(component, argument);
    return true;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, _] : byName_) out.push_back(name);
    return out;
}

namespace detail {

Node* resolvePath(InstantiateContext& ctx, const std::string& path, const std::string& field) {
    Node* root = ctx.root();
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    Node* node = root->findChild(path);
    if (!node) ctx.error("field '" + field + "': no node at path '" + path + "'");
    return node;
}

std::function<void()> resolveMethod(InstantiateContext& ctx, Node* owner, MethodBinding& binding,
                                    const std::string& field) {
    const ComponentType* type = ComponentRegistry::global().find(binding.component);
    if (!type) {
        ctx.error("field '" + field + "': unknown component type '" + binding.component + "'");
        return {};
    }
    auto method = type->methods.find(binding.method);
    if (method == type->methods.end()) {
        ctx.error("field '" + field + "': " + binding.component + " has no method '" + binding.method + "'");
        return {};
    }
    // Compares exact types, so a component of a class derived from the named one does not match.
    auto holds = [&](Node* n) -> Component* {
        for (auto& c : n->components())
            if (std::type_index(typeid(*c)) == type->type) return c.get();
        return nullptr;
    };
    Component* target = nullptr;
    // A target of "" is still a target and means the root. Only a missing one starts the search at
    // the owner, where the nearest node upwards with the component wins.
    if (binding.target) {
        if (Node* n = resolvePath(ctx, *binding.target, field)) target = holds(n);
    } else {
        for (Node* n = owner; n && !target; n = n->parent()) target = holds(n);
    }
    if (!target) {
        ctx.error("field '" + field + "': no " + binding.component + " found for " + binding.component + "." +
                  binding.method);
        return {};
    }
    // Everything the action needs is copied out here, so it depends on neither the registry entry
    // nor the binding or context once the prefab is made.
    Ref<Component> weak(target);
    auto call = method->second;
    std::string argument = binding.argument;
    // The action holds a weak handle: a click on a page whose handler is gone does nothing.
    return [weak, call, argument] {
        if (Component* c = weak.get()) call(*c, argument);
    };
}

}  // namespace detail
}  // namespace engine
