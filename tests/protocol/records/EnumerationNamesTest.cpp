/*
 * Checks the two-way mapping between enumeration values and their text names for crops and props.
 * Value to name takes a plain int and answers an empty string outside the range; name to value is
 * case-sensitive and answers an empty optional for unknown text.
 */
#include <gtest/gtest.h>

#include "protocol/records/CropType.h"
#include "protocol/records/PropType.h"

namespace protocol {
namespace {

TEST(EnumerationNamesTest, NamesByValue) {
    EXPECT_EQ(cropTypeName(0), "tomato");
    EXPECT_EQ(cropTypeName(2), "sweetPotato");
    EXPECT_EQ(cropTypeName(static_cast<int>(CropType::kiwifruit)), "kiwifruit");
    EXPECT_EQ(static_cast<int>(CropType::kiwifruit), 21);
    EXPECT_EQ(cropTypeName(22), "");
    EXPECT_EQ(cropTypeName(-1), "");

    EXPECT_EQ(propTypeName(0), "cashier");
    EXPECT_EQ(propTypeName(7), "field");
    EXPECT_EQ(propTypeName(12), "field5");
    EXPECT_EQ(propTypeName(13), "shelve");
    EXPECT_EQ(propTypeName(17), "shelve4");
    EXPECT_EQ(propTypeName(18), "crop");
    EXPECT_EQ(propTypeName(19), "");
    EXPECT_EQ(propTypeName(-5), "");
}

TEST(EnumerationNamesTest, ValuesByName) {
    for (int value = 0; value <= 21; ++value) {
        // Going through the name and back also proves the names distinct, since a repeated name
        // could give back only one of its values.
        EXPECT_EQ(cropTypeFromName(cropTypeName(value)), static_cast<CropType>(value));
    }
    for (int value = 0; value <= 18; ++value) {
        EXPECT_EQ(propTypeFromName(propTypeName(value)), static_cast<PropType>(value));
    }
    EXPECT_EQ(cropTypeFromName("Tomato"), std::nullopt);
    EXPECT_EQ(cropTypeFromName(""), std::nullopt);
    EXPECT_EQ(propTypeFromName("shelve5"), std::nullopt);
}

}  // namespace
}  // namespace protocol
