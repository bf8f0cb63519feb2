/*
 * Exercises the event bus, which keeps listeners per GameEventType and holds a key to one argument
 * shape while it has listeners. The fixture resets the singleton registry before and after a test,
 * so a test starts with an empty bus and an empty log. Callbacks bound to Listener objects append
 * text to that shared log, and comparing it with an expected vector checks who was called, in what
 * order and with which arguments. Shape mismatches arrive as EventBusError, and errorOf turns them
 * into strings that are compared whole, so the wording of the messages is part of the contract.
 */
#include "game/frame/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/frame/SingletonRegistry.h"

namespace game {
namespace {

// Stand-ins for the market records: what matters here is that they name themselves.
struct Field {
    // Error messages print this name instead of the C++ type: CallBack<Field> reads as
    // CallBack<Facility>.
    static constexpr std::string_view recordName = "Facility";
    int id = 0;
};
// Named differently from its record for the same reason: a shape with Seed in it prints "Crop".
struct Seed {
    static constexpr std::string_view recordName = "Crop";
    int id = 0;
};

using PlantingCallBack = CallBack<Field, Seed, bool>;
using RefreshCallBack = CallBack<Field>;

// Callbacks are bound to the address of a Listener that lives in the test body. It is gone before
// TearDown resets the bus, so nothing may broadcast between the two.
struct Listener {
    explicit Listener(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    // Field 3, crop 7 and false on a listener called "first" give "first:plant 3/7 one".
    void planting(const Field& field, const Seed& crop, bool oneClickAll) {
        log.push_back(name + ":plant " + std::to_string(field.id) + "/" + std::to_string(crop.id) +
                      (oneClickAll ? " all" : " one"));
    }
    // Takes its argument by value while planting takes references. Both bind, because the shape
    // comes from the CallBack type and not from the method's exact signature.
    void refresh(Field prop) { log.push_back(name + ":refresh " + std::to_string(prop.id)); }
    // Has the same signature as refresh, so a removal that names it passes the shape check and
    // differs in the method alone.
    void other(Field prop) { log.push_back(name + ":other " + std::to_string(prop.id)); }

    std::string name;
    // A reference, so that several listeners write into one log and their relative order can be
    // seen.
    std::vector<std::string>& log;
};

class NotificationCenterTest : public ::testing::Test {
  protected:
    // Also done before the test, since singletons may be left over from other tests in the same
    // process.
    void SetUp() override { SingletonRegistry::resetAll(); }
    void TearDown() override { SingletonRegistry::resetAll(); }

    // Asks for the instance on every call. A stored reference would dangle once a test calls
    // resetAll.
    NotificationCenter& bus() { return NotificationCenter::instance(); }

    // Returns the message of the EventBusError that the call throws. Other exception types pass
    // through and fail the test by themselves.
    static std::string errorOf(auto&& call) {
        try {
            call();
        } catch (const EventBusError& error) {
            return error.what();
        }
        // A call that does not throw yields this marker, so a failed comparison shows plainly that
        // the error was missing.
        return "<no error>";
    }

    std::vector<std::string> log;
};

TEST_F(NotificationCenterTest, BroadcastWithoutListenersIsSilent) {
    // With no listeners there is no shape to compare against, so these arguments, and none at all
    // below, are accepted. Broadcasting must not create the key either.
    bus().broadcast(GameEventType::Planting, Field{1}, Seed{2}, true);
    bus().broadcast(GameEventType::RefreshFacilityItems);
    EXPECT_FALSE(bus().hasKey(GameEventType::Planting));
}

TEST_F(NotificationCenterTest, ListenersRunInRegistrationOrderWithTheArguments) {
    Listener first("first", log), second("second", log);
    // Registered against the order of declaration, so the expected log can come from registration
    // order alone.
    bus().addListener(GameEventType::Planting, PlantingCallBack::bind(&second, &Listener::planting));
    bus().addListener(GameEventType::Planting, PlantingCallBack::bind(&first, &Listener::planting));
    // Sits under another key and must leave no line in the log.
    bus().addListener(GameEventType::RefreshFacilityItems, RefreshCallBack::bind(&first, &Listener::refresh));

    bus().broadcast(GameEventType::Planting, Field{3}, Seed{7}, false);

    EXPECT_EQ(log, (std::vector<std::string>{"second:plant 3/7 one", "first:plant 3/7 one"}));
}

TEST_F(NotificationCenterTest, AddingAnotherShapeThrowsAndKeepsTheListener) {
    Listener screen("screen", log);
    bus().addListener(GameEventType::Planting, PlantingCallBack::bind(&screen, &Listener::planting));

    // The text names the shape held by the key first and the rejected one second.
    EXPECT_EQ(errorOf([&] {
                  bus().addListener(GameEventType::Planting,
                                    RefreshCallBack::bind(&screen, &Listener::refresh));
              }),
              "尝试为事件Planting添加不同类型的委托，当前事件所对应的委托是CallBack<Facility, Crop, bool>，"
              "要添加的委托类型为CallBack<Facility>");

    // The failed add must leave both the listener and the shape of the key as they were; the
    // broadcast below would throw if the shape had changed.
    EXPECT_EQ(bus().listenerCount(GameEventType::Planting), 1u);
    bus().broadcast(GameEventType::Planting, Field{1}, Seed{2}, true);
    EXPECT_EQ(log, (std::vector<std::string>{"screen:plant 1/2 all"}));
}

TEST_F(NotificationCenterTest, BroadcastOfAnotherShapeThrowsWithoutCallingAnyone) {
    Listener menu("menu", log);
    bus().addListener(GameEventType::RefreshFacilityItems, RefreshCallBack::bind(&menu, &Listener::refresh));

    // One argument too many here and none at all below: both count as another shape once a
    // listener is registered.
    EXPECT_EQ(errorOf([&] { bus().broadcast(GameEventType::RefreshFacilityItems, Field{1}, true); }),
              "广播事件错误：事件RefreshFacilityItems对应委托具有不同的类型");
    EXPECT_EQ(errorOf([&] { bus().broadcast(GameEventType::RefreshFacilityItems); }),
              "广播事件错误：事件RefreshFacilityItems对应委托具有不同的类型");
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTest, RemovingTheLastListenerRemovesTheKey) {
    Listener screen("screen", log);
    // Kept in a variable because the same callback is added once and removed twice.
    const auto callBack = PlantingCallBack::bind(&screen, &Listener::planting);
    bus().addListener(GameEventType::Planting, callBack);

    bus().removeListener(GameEventType::Planting, callBack);

    EXPECT_FALSE(bus().hasKey(GameEventType::Planting));
    // Without the key a broadcast is silent again, but a second removal is an error. Removing an
    // unknown callback from a key that still exists is not, as
    // RemovalTakesOneRegistrationTheMostRecent shows.
    bus().broadcast(GameEventType::Planting, Field{}, Seed{}, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(errorOf([&] { bus().removeListener(GameEventType::Planting, callBack); }),
              "移除监听错误：没有事件码Planting");
}

TEST_F(NotificationCenterTest, RemovingWithAnotherShapeThrowsAndKeepsTheListener) {
    Listener screen("screen", log);
    bus().addListener(GameEventType::Planting, PlantingCallBack::bind(&screen, &Listener::planting));

    // The shape is checked before a match is looked for, so this ends in an error and not in a
    // silent miss.
    EXPECT_EQ(
        errorOf([&] {
            bus().removeListener(GameEventType::Planting, RefreshCallBack::bind(&screen, &Listener::refresh));
        }),
        "移除监听错误：尝试为事件Planting移除不同类型的委托，当前委托类型为CallBack<Facility, Crop, bool>，"
        "要移除的委托类型为CallBack<Facility>");
    EXPECT_EQ(bus().listenerCount(GameEventType::Planting), 1u);
}

TEST_F(NotificationCenterTest, RemovalTakesOneRegistrationTheMostRecent) {
    Listener a("a", log), b("b", log);
    const auto refreshA = RefreshCallBack::bind(&a, &Listener::refresh);
    const auto refreshB = RefreshCallBack::bind(&b, &Listener::refresh);
    bus().addListener(GameEventType::RefreshFacilityItems, refreshA);
    bus().addListener(GameEventType::RefreshFacilityItems, refreshB);
    // The same callback may be registered twice; the list is now a, b, a.
    bus().addListener(GameEventType::RefreshFacilityItems, refreshA);

    // Neither registered: another object, and another method of a registered object.
    Listener c("c", log);
    // The key exists and the shape fits, so finding no match is not an error and the count stays
    // at 3.
    bus().removeListener(GameEventType::RefreshFacilityItems, RefreshCallBack::bind(&c, &Listener::refresh));
    bus().removeListener(GameEventType::RefreshFacilityItems, RefreshCallBack::bind(&a, &Listener::other));
    EXPECT_EQ(bus().listenerCount(GameEventType::RefreshFacilityItems), 3u);

    // Takes the last a and leaves a, b. Removing the first one instead would leave b, a and fail
    // the log check below.
    bus().removeListener(GameEventType::RefreshFacilityItems, refreshA);
    bus().broadcast(GameEventType::RefreshFacilityItems, Field{5});
    EXPECT_EQ(log, (std::vector<std::string>{"a:refresh 5", "b:refresh 5"}));
}

TEST_F(NotificationCenterTest, ABroadcastCallsTheListenersRegisteredWhenItStarted) {
    Listener late("late", log);
    const auto lateCallBack = RefreshCallBack::bind(&late, &Listener::refresh);
    // Lambdas cannot be compared, so a keyed callback is identified by its owner pointer and name.
    // That is why the removal inside can pass an empty lambda and still match this one.
    const auto selfRemoving = RefreshCallBack::keyed(this, "selfRemoving", [&](const Field& prop) {
        log.push_back("self " + std::to_string(prop.id));
        bus().removeListener(GameEventType::RefreshFacilityItems,
                             RefreshCallBack::keyed(this, "selfRemoving", [](const Field&) {}));
        // The removal just before took the last listener and its key with it, so this add creates
        // the key anew in the middle of a broadcast.
        bus().addListener(GameEventType::RefreshFacilityItems, lateCallBack);
    });
    bus().addListener(GameEventType::RefreshFacilityItems, selfRemoving);

    // The broadcast works on the listeners present at its start: selfRemoving runs to its end, and
    // late is not called although it is registered by then.
    bus().broadcast(GameEventType::RefreshFacilityItems, Field{1});
    EXPECT_EQ(log, (std::vector<std::string>{"self 1"}));

    // Now late is the sole listener, so the log grows by one line.
    bus().broadcast(GameEventType::RefreshFacilityItems, Field{2});
    EXPECT_EQ(log, (std::vector<std::string>{"self 1", "late:refresh 2"}));
}

TEST_F(NotificationCenterTest, ClearForgetsEveryKey) {
    Listener screen("screen", log);
    bus().addListener(GameEventType::Planting, PlantingCallBack::bind(&screen, &Listener::planting));
    bus().addListener(GameEventType::RefreshFacilityItems,
                      RefreshCallBack::bind(&screen, &Listener::refresh));

    bus().clear();

    // Both keys must go, together with the shapes they were holding.
    EXPECT_FALSE(bus().hasKey(GameEventType::Planting));
    EXPECT_FALSE(bus().hasKey(GameEventType::RefreshFacilityItems));
    // After a logout a screen registers again with another shape for the same key.
    bus().addListener(GameEventType::Planting, RefreshCallBack::bind(&screen, &Listener::refresh));
    // Planting took three arguments before the clear. A single Field is accepted now because the
    // new listener set the shape again.
    bus().broadcast(GameEventType::Planting, Field{4});
    EXPECT_EQ(log, (std::vector<std::string>{"screen:refresh 4"}));
}

TEST_F(NotificationCenterTest, ListenersDoNotSurviveASingletonReset) {
    Listener screen("screen", log);
    bus().addListener(GameEventType::Planting, PlantingCallBack::bind(&screen, &Listener::planting));
    // Destroys the bus itself, so the bus() call below creates a new, empty one.
    SingletonRegistry::resetAll();
    EXPECT_FALSE(bus().hasKey(GameEventType::Planting));
}

}  // namespace
}  // namespace game
