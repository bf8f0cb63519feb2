/*
 * Converts JSON values into C++ fields through one FieldCodec specialisation per kind of field,
 * picked at compile time from the member's type. A mismatch reported through typeError is recorded
 * in the context and leaves the field's earlier value in place, so reading goes on with the next
 * field. Plain values are written at once, while Ref and MethodBinding fields depend on nodes that
 * may not exist yet and queue a fixup in the context. Those fixups keep raw pointers to the field
 * and the context, so both must stay where they are until runFixups() has run.
 */
#pragma once
// Reading component fields from prefab JSON. Include this (via Reflect.h) only in .cpp files: it
// pulls in the full JSON library.
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/asset/ComponentRegistry.h"
#include "engine/asset/InstantiateContext.h"
#include "engine/asset/MethodBinding.h"
#include "engine/asset/Sprite.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

// Left undefined on purpose of the lookup: a field type without a specialisation fails to compile.
// The second parameter exists only for the enable_if conditions below.
template <class M, class = void>
struct FieldCodec;

namespace detail {
// Gives messages such as "field 'size' expects a number, got string"; the context puts the
// prefab's name in front.
inline void typeError(InstantiateContext& ctx, const std::string& field, const char* expected,
                      const nlohmann::json& v) {
    ctx.error("field '" + field + "' expects " + expected + ", got " + v.type_name());
}
inline float readFloat(const nlohmann::json& v, bool& ok) {
    ok = v.is_number();
    return ok ? v.get<float>() : 0.f;
}
Node* resolvePath(InstantiateContext& ctx, const std::string& path, const std::string& field);
std::function<void()> resolveMethod(InstantiateContext& ctx, Node* owner, MethodBinding& binding,
                                    const std::string& field);
}  // namespace detail

// Integers count as bools too, 0 being false and other values true; 1.0 and "true" are reported as
// errors.
template <>
struct FieldCodec<bool> {
    static void read(const nlohmann::json& v, bool& out, InstantiateContext& ctx, const std::string& f) {
        if (v.is_boolean())
            out = v.get<bool>();
        else if (v.is_number_integer())
            out = v.get<int>() != 0;
        else
            detail::typeError(ctx, f, "a bool", v);
    }
};

// A float is accepted when converting it to M and back changes nothing: 3.0 is stored as 3, but
// 3.5 would come back as 3 and is reported instead.
template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static void read(const nlohmann::json& v, M& out, InstantiateContext& ctx, const std::string& f) {
        if (v.is_number_integer())
            out = v.get<M>();
        else if (v.is_number_float() &&
                 v.get<double>() == static_cast<double>(static_cast<M>(v.get<double>())))
            out = static_cast<M>(v.get<double>());
        else
            detail::typeError(ctx, f, "an integer", v);
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static void read(const nlohmann::json& v, M& out, InstantiateContext& ctx, const std::string& f) {
        if (v.is_number())
            out = v.get<M>();
        else
            detail::typeError(ctx, f, "a number", v);
    }
};

// Prefabs store the number and not the enumerator's name, so renumbering an enumeration changes
// what existing prefabs mean.
template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> {
    static void read(const nlohmann::json& v, M& out, InstantiateContext& ctx, const std::string& f) {
        if (v.is_number_integer())
            out = static_cast<M>(v.get<int>());
        else
            detail::typeError(ctx, f, "an enumeration value (integer)", v);
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(const nlohmann::json& v, std::string& out, InstantiateContext& ctx,
                     const std::string& f) {
        if (v.is_string())
            out = v.get<std::string>();
        else
            detail::typeError(ctx, f, "a string", v);
    }
};

template <>
struct FieldCodec<Vec2> {
    static void read(const nlohmann::json& v, Vec2& out, InstantiateContext& ctx, const std::string& f) {
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            out = {v[0].get<float>(), v[1].get<float>()};
        else
            detail::typeError(ctx, f, "[x, y]", v);
    }
};

template <>
struct FieldCodec<Vec3> {
    static void read(const nlohmann::json& v, Vec3& out, InstantiateContext& ctx, const std::string& f) {
        if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
            // Two elements are enough: [4, 5] gives {4, 5, 0}, which also replaces any default z
            // the component had.
            out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.f};
        } else {
            detail::typeError(ctx, f, "[x, y, z]", v);
        }
    }
};

template <>
struct FieldCodec<Color> {
    static void read(const nlohmann::json& v, Color& out, InstantiateContext& ctx, const std::string& f) {
        if (v.is_string()) {
            // "#rrggbb" or "#rrggbbaa"
            std::string s = v.get<std::string>();
            // One '#' plus three or four pairs of digits. A string of another length falls through
            // to the error at the end.
            if (s.size() == 7 || s.size() == 9) {
                auto hex = [&](std::size_t i) {
                    return static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16));
                };
                // The offsets skip the '#': "#ff8000" gives 255, 128 and 0, and without a fourth
                // pair the colour is opaque.
                out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : std::uint8_t{255}};
                return;
            }
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Clamped as an int before narrowing, so 300 becomes 255 rather than wrapping round to
            // 44.
            auto c = [&](std::size_t i) {
                return static_cast<std::uint8_t>(std::clamp(v[i].get<int>(), 0, 255));
            };
            out = {c(0), c(1), c(2), v.size() == 4 ? c(3) : std::uint8_t{255}};
            return;
        }
        detail::typeError(ctx, f, "a colour [r, g, b, a] or \"#rrggbb\"", v);
    }
};

template <class X>
struct FieldCodec<std::vector<X>> {
    static void read(const nlohmann::json& v, std::vector<X>& out, InstantiateContext& ctx,
                     const std::string& f) {
        if (!v.is_array()) return detail::typeError(ctx, f, "an array", v);
        out.clear();
        // The vector gets its full size before any element is read, because Ref and MethodBinding
        // elements queue pointers to themselves and growing it later would move them. An element
        // that fails to read keeps its default value, so the indices still match the JSON.
        out.resize(v.size());
        // The index goes into the field name, so an error in the third element of "icons" names
        // "icons[2]".
        for (std::size_t i = 0; i < v.size(); ++i)
            FieldCodec<X>::read(v[i], out[i], ctx, f + "[" + std::to_string(i) + "]");
    }
};

template <>
struct FieldCodec<SpritePtr> {
    // Null clears a sprite the component set by default. A path goes through the context, which
    // records an error itself when the picture is missing.
    static void read(const nlohmann::json& v, SpritePtr& out, InstantiateContext& ctx, const std::string& f) {
        if (v.is_null())
            out.reset();
        else if (v.is_string())
            out = ctx.sprite(v.get<std::string>());
        else
            detail::typeError(ctx, f, "a sprite path", v);
    }
};

// References are paths inside the prefab, resolved once the whole tree exists.
template <class T>
struct FieldCodec<Ref<T>> {
    static void read(const nlohmann::json& v, Ref<T>& out, InstantiateContext& ctx, const std::string& f) {
        // Null is valid and leaves the reference as the component initialised it.
        if (v.is_null()) return;
        if (!v.is_string()) return detail::typeError(ctx, f, "a node path", v);
        std::string path = v.get<std::string>();
        Ref<T>* target = &out;
        // The component may move in memory? No: components are heap objects owned by their node.
        ctx.defer([&ctx, path, f, target] {
            Node* node = detail::resolvePath(ctx, path, f);
            // resolvePath has already recorded the unknown path, so a second error here would only
            // repeat it.
            if (!node) return;
            if constexpr (std::is_same_v<T, Node>) {
                *target = Ref<Node>(node);
            } else {
                T* component = node->getComponent<T>();
                if (!component)
                    ctx.error("field '" + f + "': node '" + path +
                              "' has no component of the referenced type");
                else
                    *target = Ref<T>(component);
            }
        });
    }
};

template <>
struct FieldCodec<MethodBinding> {
    static void read(const nlohmann::json& v, MethodBinding& out, InstantiateContext& ctx,
                     const std::string& f) {
        std::string call;
        if (v.is_string()) {
            call = v.get<std::string>();
        } else if (v.is_object() && v.contains("call") && v["call"].is_string()) {
            call = v["call"].get<std::string>();
            if (v.contains("target") && v["target"].is_string()) out.target = v["target"].get<std::string>();
            // An argument that is not a string is kept as JSON text, so 3 becomes "3", which a
            // method registered with an int parameter parses back.
            if (v.contains("arg"))
                out.argument = v["arg"].is_string() ? v["arg"].get<std::string>() : v["arg"].dump();
        } else {
            return detail::typeError(ctx, f, "\"Component.method\" or {target, call, arg}", v);
        }
        // Splits at the first dot: "AlertHandler.close" gives component "AlertHandler" and method
        // "close".
        auto dot = call.find('.');
        if (dot == std::string::npos)
            return ctx.error("field '" + f + "': '" + call + "' is not Component.method");
        out.component = call.substr(0, dot);
        out.method = call.substr(dot + 1);
        // Taken now and not inside the fixup, because the context's current node changes as other
        // nodes are read.
        Node* owner = ctx.currentNode();
        MethodBinding* target = &out;
        ctx.defer(
            [&ctx, owner, target, f] { target->action = detail::resolveMethod(ctx, owner, *target, f); });
    }
};

}  // namespace engine
