#pragma once

#include <optional>
#include <string_view>

namespace protocol {

// The kind of a facility (0 to 6), field (7 to 12) or shelf (13 to 17), and the crop kinds as a whole
// (18). Also the object type of tasks and the `type` of unlock requests.
enum class PropType : int {
    cashier = 0,
    house = 1,
    wall = 2,
    street = 3,
    pipe = 4,
    fence = 5,
    scarecrow = 6,
    field = 7,
    field1 = 8,
    field2 = 9,
    field3 = 10,
    field4 = 11,
    field5 = 12,
    shelve = 13,
    shelve1 = 14,
    shelve2 = 15,
    shelve3 = 16,
    shelve4 = 17,
    crop = 18,
};

// The value's name, or empty for an integer outside the enumeration.
std::string_view propTypeName(int value);
std::optional<PropType> propTypeFromName(std::string_view name);

}  // namespace protocol
