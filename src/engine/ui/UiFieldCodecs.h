/*
 * Turns prefab JSON into enumerations and RectOffset values through FieldCodec specialisations
 * that write straight into the target. The enumeration codecs pass a table of names to
 * readNamedEnum, which does the matching. Input that does not fit is reported through the context
 * and leaves the target, or the one side concerned, as it was, so defaults survive a bad prefab.
 */
#pragma once
// Prefab readers for the UI's own value types. Include only in .cpp files, before the reflect()
// tables that use them. Enumerations are written by name ("middleCenter") or by number.
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/asset/FieldCodec.h"
#include "engine/asset/Reflect.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// Names must match exactly, including case, and a number must equal the value of a table entry, so
// out never receives a value outside the table. With the anchors below, 4 reads as middleCenter,
// while 4.0 is refused because it is not a JSON integer.
template <class E, std::size_t N>
void readNamedEnum(const nlohmann::json& v, E& out, InstantiateContext& ctx, const std::string& field,
                   const std::array<std::pair<const char*, E>, N>& names) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (auto& [name, value] : names)
            if (s == name) {
                out = value;
                return;
            }
    } else if (v.is_number_integer()) {
        int i = v.get<int>();
        for (auto& [name, value] : names)
            if (static_cast<int>(value) == i) {
                out = value;
                return;
            }
    }
    // Reached only when nothing matched; the message lists the accepted names in table order.
    std::string known;
    for (auto& [name, value] : names) known += std::string(known.empty() ? "" : ", ") + name;
    ctx.error("field '" + field + "' expects one of " + known + ", got " + v.dump());
}

// An anchor missing here cannot be read by name or by number; a new one needs an entry and a
// larger array size.
inline constexpr std::array<std::pair<const char*, TextAnchor>, 9> kTextAnchorNames{{
    {"upperLeft", TextAnchor::UpperLeft},
    {"upperCenter", TextAnchor::UpperCenter},
    {"upperRight", TextAnchor::UpperRight},
    {"middleLeft", TextAnchor::MiddleLeft},
    {"middleCenter", TextAnchor::MiddleCenter},
    {"middleRight", TextAnchor::MiddleRight},
    {"lowerLeft", TextAnchor::LowerLeft},
    {"lowerCenter", TextAnchor::LowerCenter},
    {"lowerRight", TextAnchor::LowerRight},
}};

template <>
struct FieldCodec<TextAnchor> {
    static void read(const nlohmann::json& v, TextAnchor& out, InstantiateContext& ctx,
                     const std::string& f) {
        readNamedEnum(v, out, ctx, f, kTextAnchorNames);
    }
};

// {"left": 10, "right": 10, "top": 0, "bottom": 0}, [left, right, top, bottom] or one number for all.
template <>
struct FieldCodec<RectOffset> {
    static void read(const nlohmann::json& v, RectOffset& out, InstantiateContext& ctx,
                     const std::string& f) {
        // Checks each side by itself, so one bad element is reported while the other sides are
        // still read.
        auto number = [&](const nlohmann::json& n, float& target) {
            if (n.is_number())
                target = n.get<float>();
            else
                detail::typeError(ctx, f, "numbers", n);
        };
        if (v.is_number()) {
            out.left = out.right = out.top = out.bottom = v.get<float>();
        } else if (v.is_array() && v.size() == 4) {
            number(v[0], out.left);
            number(v[1], out.right);
            number(v[2], out.top);
            number(v[3], out.bottom);
        } else if (v.is_object()) {
            // Sides that are not mentioned keep their value: {"left": 10} changes left alone. An
            // unknown key is reported and the remaining keys are still read.
            for (auto& [key, value] : v.items()) {
                if (key == "left")
                    number(value, out.left);
                else if (key == "right")
                    number(value, out.right);
                else if (key == "top")
                    number(value, out.top);
                else if (key == "bottom")
                    number(value, out.bottom);
                else
                    ctx.error("field '" + f + "' has no side '" + key + "'");
            }
        } else {
            detail::typeError(ctx, f, "{left, right, top, bottom} or [left, right, top, bottom]", v);
        }
    }
};

}  // namespace engine
