/*
 * Translates between property numbers and their names through one table indexed by enumeration
 * value.
 */
#include "protocol/records/PropType.h"

#include <array>

namespace protocol {

namespace {

// The order must follow PropType: "shelve2" sits at index 15, its enumeration value.
constexpr std::array<std::string_view, 19> kNames = {
    "cashier", "house",  "wall",   "street", "pipe",    "fence",   "scarecrow", "field",   "field1", "field2",
    "field3",  "field4", "field5", "shelve", "shelve1", "shelve2", "shelve3",   "shelve4", "crop",
};

}  // namespace

std::string_view propTypeName(int value) {
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (value < 0 || value >= static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<std::size_t>(value)];
}

std::optional<PropType> propTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<PropType>(i);
    }
    return std::nullopt;
}

}  // namespace protocol
