#pragma once
// The component registry: every component type that prefabs may name registers here with a small
// reflect() table of its fields, references and methods:
//
//   static void reflect(Reflect<AlertHandler>& r) {
//       r.field("infoLabel", &AlertHandler::infoLabel)        // Ref<Label>, a path inside the prefab
//        .field("page", &AlertHandler::page)                 // enum, int, float, bool, string, ...
//        .method("innerClickAction", &AlertHandler::innerClickAction);
//   }
//   registry.add<AlertHandler>("AlertHandler");
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentNames.h"

namespace engine {

class InstantiateContext;

struct ComponentType {
    using FieldReader = std::function<void(Component&, const nlohmann::json&, InstantiateContext&)>;
    using Method = std::function<void(Component&, const std::string& argument)>;

    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, FieldReader, std::less<>> fields;
    std::map<std::string, Method, std::less<>> methods;
};

template <class T>
class Reflect;

class ComponentRegistry {
  public:
    // One registry for the process: component types are facts of the program, not of a run.
    static ComponentRegistry& global();

    template <class T>
    void add(std::string name);

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    static std::string_view nameOf(const Component& component);

    // Calls a registered method by name; false when the component's type has no such method.
    bool invoke(Component& component, std::string_view method, const std::string& argument = {}) const;

    std::vector<std::string> names() const;

  private:
    std::map<std::string, ComponentType, std::less<>> byName_;
    std::map<std::type_index, std::string> byType_;
};

template <class T>
class Reflect {
  public:
    explicit Reflect(ComponentType& type) : type_(type) {}

    template <class M>
    Reflect& field(const char* name, M T::*member);

    Reflect& method(const char* name, void (T::*fn)()) {
        type_.methods[name] = [fn](Component& c, const std::string&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    Reflect& method(const char* name, void (T::*fn)(const std::string&)) {
        type_.methods[name] = [fn](Component& c, const std::string& arg) { (static_cast<T&>(c).*fn)(arg); };
        return *this;
    }
    Reflect& method(const char* name, void (T::*fn)(int)) {
        type_.methods[name] = [fn](Component& c, const std::string& arg) {
            (static_cast<T&>(c).*fn)(arg.empty() ? 0 : std::stoi(arg));
        };
        return *this;
    }

  private:
    ComponentType& type_;
};

namespace detail {
template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::reflect(std::declval<Reflect<T>&>()))>> : std::true_type {};
}  // namespace detail

template <class T>
void ComponentRegistry::add(std::string name) {
    ComponentType type;
    type.name = name;
    type.type = typeid(T);
    type.create = [] { return std::make_unique<T>(); };
    if constexpr (detail::HasReflect<T>::value) {
        Reflect<T> reflect(type);
        T::reflect(reflect);
    }
    byType_[typeid(T)] = name;
    setComponentTypeName(typeid(T), name);
    byName_[name] = std::move(type);
}

}  // namespace engine
