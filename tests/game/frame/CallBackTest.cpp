/*
 * Pins how callbacks compare, call and name themselves. Equality depends on the target object plus
 * the operation, whether that is a method, a free function or a key text, so a freshly built
 * callback can match an earlier one. Calls go through normal virtual dispatch, and type names are
 * built from the argument types.
 */
#include "game/frame/CallBack.h"

#include "game/frame/GameEventShapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace game {
namespace {

// typeName() prints recordName for a record type.
struct Crop {
    static constexpr std::string_view recordName = "Crop";
};

// The handlers change seen differently, so its value tells which one ran.
struct Base {
    virtual ~Base() = default;
    virtual void first(int value) { seen += value; }
    void plain(int value) { seen -= value; }
    int seen = 0;
};

struct Derived : Base {
    void first(int value) override { seen += 100 * value; }
};

void freeHandler(int) {}
void otherFreeHandler(int) {}

TEST(CallBackTest, IdentityIsTheObjectAndTheOperation) {
    Base a, b;
    using C = CallBack<int>;
    EXPECT_EQ(C::bind(&a, &Base::first), C::bind(&a, &Base::first));
    EXPECT_FALSE(C::bind(&a, &Base::first) == C::bind(&b, &Base::first));
    EXPECT_FALSE(C::bind(&a, &Base::first) == C::bind(&a, &Base::plain));
    EXPECT_EQ(C::function(&freeHandler), C::function(&freeHandler));
    EXPECT_FALSE(C::function(&freeHandler) == C::function(&otherFreeHandler));
    // The two lambdas have different types, yet the callbacks are equal: the object and the key
    // decide, not the code.
    EXPECT_EQ(C::keyed(&a, "tap", [](int) {}), C::keyed(&a, "tap", [](int) {}));
    EXPECT_FALSE(C::keyed(&a, "tap", [](int) {}) == C::keyed(&b, "tap", [](int) {}));
    EXPECT_FALSE(C::keyed(&a, "tap", [](int) {}) == C::keyed(&a, "hold", [](int) {}));
    EXPECT_EQ(C{}, C{});
}

TEST(CallBackTest, BoundVirtualMethodsDispatchOnTheObject) {
    Derived derived;
    // Binding through Base still reaches the override: 100 * 2 = 200.
    CallBack<int>::bind(&derived, &Base::first)(2);
    EXPECT_EQ(derived.seen, 200);
    CallBack<int>{}(5);  // an empty callback does nothing
    EXPECT_FALSE(static_cast<bool>(CallBack<int>{}));
    // A null object is refused when binding, not later when called.
    EXPECT_THROW(CallBack<int>::bind(static_cast<Base*>(nullptr), &Base::first), std::invalid_argument);
}

TEST(CallBackTest, TypeNamesAreReadable) {
    EXPECT_EQ(CallBack<>::typeName(), "CallBack");
    EXPECT_EQ((CallBack<Crop, bool>::typeName()), "CallBack<Crop, bool>");
    // Names follow the width, so a 64-bit integer reads as long on any platform.
    EXPECT_EQ((CallBack<std::int32_t, std::int64_t, float, std::string>::typeName()),
              "CallBack<int, long, float, string>");
    EXPECT_EQ((CallBack<std::shared_ptr<Crop>, double, Crop, int, bool>::typeName()),
              "CallBack<shared_ptr<Crop>, double, Crop, int, bool>");
}

TEST(CallBackTest, EventShapesNameTheRecords) {
    EXPECT_EQ(PlantingCallBack::typeName(), "CallBack<shared_ptr<Facility>, shared_ptr<Crop>, bool>");
    EXPECT_EQ(RefreshFacilityItemsCallBack::typeName(), "CallBack<shared_ptr<Facility>>");
}

}  // namespace
}  // namespace game
