#pragma once
// A button's click target as a prefab names it: "AlertHandler.close" looks for the component on the
// button's node and then up its parents; {"target": "Panel/Info", "call": "Label.x", "arg": "3"} names
// the node inside the prefab and an argument.
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct MethodBinding {
    std::optional<std::string>
        target;  // node path inside the prefab ("" = its root); none = the owner's node and its parents
    std::string component;  // registered component type name
    std::string method;
    std::string argument;
    std::function<void()> action;  // resolved when the prefab is made; holds only weak handles

    bool bound() const { return static_cast<bool>(action); }
    void invoke() const {
        if (action) action();
    }
};

}  // namespace engine
