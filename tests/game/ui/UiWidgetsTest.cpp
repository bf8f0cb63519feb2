/*
 * Drives small widgets through simulated taps, presses and pointer events and checks the scale,
 * callbacks and sprites that follow. Stage supplies a canvas with elements of 200 by 100, and
 * TabStage adds a strip of two tab buttons and a content that records its refreshes. Widgets are
 * added first, and a frame is run before the simulated touches.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameComponents.h"
#include "game/ui/ButtonHandler.h"
#include "game/ui/MenuItemsHandler.h"
#include "game/ui/TouchEventTrigger.h"
#include "game/ui/UnderLineTextScript.h"
#include "testkit/TestApp.h"

namespace {

struct Stage {
    testkit::TestApp app;
    engine::Node* canvas = nullptr;
    Stage() {
        canvas = app.scene().createNode("Canvas");
        canvas->rectLayout();
        canvas->addComponent<engine::Canvas>();
    }
    // Elements hang from the canvas unless a parent is given, and are then reached by path, such
    // as Canvas/Stall.
    engine::Node* element(const std::string& name, engine::Vec2 position = {0, 0},
                          engine::Node* parent = nullptr) {
        engine::Node* n = (parent ? parent : canvas)->createChild(name);
        n->rectLayout().sizeDelta = {200, 100};
        n->rectLayout().anchoredPosition = position;
        n->addComponent<engine::Image>();
        return n;
    }
};

}  // namespace

TEST(TouchEventTrigger, ALongPressFiresOnceAndSwallowsTheTapAShortOneTaps) {
    Stage s;
    auto* trigger = s.element("Stall")->addComponent<game::TouchEventTrigger>();
    int longPresses = 0, taps = 0;
    trigger->onLongPress.addListener([&] { ++longPresses; });
    trigger->onClick.addListener([&] { ++taps; });
    s.app.frame();

    // Holds of 1.5 and 0.5 fall on either side of the long-press limit; the long one must end
    // without a click.
    ASSERT_TRUE(s.app.press("Canvas/Stall", 1.5));
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(taps, 0);
    EXPECT_FLOAT_EQ(trigger->node().localScale().x, 1) << "back to size on release";

    ASSERT_TRUE(s.app.press("Canvas/Stall", 0.5));
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(taps, 1);
}

// The element shrinks back wherever the finger lifts: an element left enlarged after a release
// outside it looks stuck.
TEST(TouchEventTrigger, ReleasedOutsideItShrinksBackAndDoesNotTap) {
    Stage s;
    auto* trigger = s.element("Stall")->addComponent<game::TouchEventTrigger>();
    int taps = 0;
    trigger->onClick.addListener([&] { ++taps; });
    // Placed 400 units away: at 100 high, or 120 while enlarged, Stall cannot reach it.
    s.element("Elsewhere", {0, 400});
    s.app.frame();
    engine::EventSystem& events = s.app.engine().events();
    events.pointerDown(engine::Canvas::screenPointOf(*s.app.node("Canvas/Stall")));
    EXPECT_FLOAT_EQ(trigger->node().localScale().x, 1.2f);
    engine::Vec2 outside = engine::Canvas::screenPointOf(*s.app.node("Canvas/Elsewhere"));
    events.pointerMove(outside);
    events.pointerUp(outside);
    s.app.frame();
    EXPECT_FLOAT_EQ(trigger->node().localScale().x, 1);
    EXPECT_FALSE(trigger->isPressed());
    EXPECT_EQ(taps, 0);
}

TEST(ButtonHandler, EnlargesWhilePressedUntilItHasBeenDragged) {
    Stage s;
    auto* handler = s.element("Icon")->addComponent<game::ButtonHandler>();
    engine::PointerEventData event;
    handler->onPointerDown(event);
    EXPECT_FLOAT_EQ(handler->node().localScale().x, 1.2f);
    handler->onPointerUp(event);
    // The drag comes after the release, so the handler has to remember it across presses; the next
    // press stays at scale 1.
    handler->onDrag(event);
    handler->onPointerDown(event);
    EXPECT_FLOAT_EQ(handler->node().localScale().x, 1);
}

TEST(UnderLineTextScript, LineCharactersRoundToTheNearestWithHalvesToEven) {
    // 2.5 goes to 2 and 3.5 goes to 4, so rounding halves up and cutting off the fraction would
    // each fail one of these.
    EXPECT_EQ(game::UnderLineTextScript::lineCharacterCount(25, 10), 2);
    EXPECT_EQ(game::UnderLineTextScript::lineCharacterCount(35, 10), 4);
    EXPECT_EQ(game::UnderLineTextScript::lineCharacterCount(31, 10), 3);
}

TEST(UnderLineTextScript, UnderlinesItsTextOnceAndMakesItClickable) {
    game::registerGameComponents();
    Stage s;
    engine::Node* text = s.element("Agreement");
    auto* label = text->addComponent<engine::Label>();
    label->setText("用户协议和隐私政策");
    auto* script = text->addComponent<game::UnderLineTextScript>();
    script->linkText = label->text();
    s.app.frames(2);
    ASSERT_NE(text->findChild("Underline"), nullptr);
    auto* line = text->findChild("Underline")->getComponent<engine::Label>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().find_first_not_of('_'), std::string::npos);
    // A line that carried the script could add a line of its own, and so on without end.
    EXPECT_EQ(line->node().getComponent<game::UnderLineTextScript>(), nullptr)
        << "the line does not underline itself";
    EXPECT_EQ(line->node().childCount(), 0u);

    int opened = 0;
    // The line already exists from the frames above, so this call only has to attach the click.
    script->CreateLink(label->text(), [&] { ++opened; });
    EXPECT_EQ(text->childCount(), 1u) << "a second link reuses the line";
    ASSERT_TRUE(s.app.tap("Canvas/Agreement"));
    EXPECT_EQ(opened, 1);
}

namespace {

// Records forced refreshes only, so an unforced one leaves the list unchanged.
struct TabContent : engine::Component, game::MenuActions {
    std::vector<int> shown;
    void refreshData(int index, bool forceRefresh) override {
        if (forceRefresh) shown.push_back(index);
    }
};

struct TestTabs : game::MenuItemsHandler<TabContent> {
    int models = 2;
    void initialized() override {
        std::vector<std::string> titles;
        for (int i = 0; i < models; ++i) titles.push_back("tab" + std::to_string(i));
        // Two separate sprites, so comparing pointers tells a selected tab from an unselected one.
        buildModels(titles, std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>());
    }
};

struct TabStage : Stage {
    TestTabs* tabs = nullptr;
    TabContent* content = nullptr;
    explicit TabStage(int models = 2) {
        engine::Node* strip = canvas->createChild("Tabs");
        strip->rectLayout().sizeDelta = {600, 100};
        // The buttons sit at -150 and 150, and at 200 wide they leave 100 units between them.
        for (int i = 0; i < 2; ++i)
            element("Tab" + std::to_string(i), {static_cast<float>(i * 300 - 150), 0}, strip)
                ->addComponent<engine::Button>();
        tabs = strip->addComponent<TestTabs>();
        // Has to be set before the frame below, since initialized reads it to build the titles.
        tabs->models = models;
        // The strip is given no pointer to the content; it has to find it by itself.
        content = app.scene().createNode("TabContent")->addComponent<TabContent>();
        app.frame();
    }
    engine::Image* image(int i) const {
        // Created as Tab0 and Tab1, the buttons are found as 0 and 1 because the strip renames
        // them.
        return canvas->findChild("Tabs/" + std::to_string(i))->getComponent<engine::Image>();
    }
};

}  // namespace

TEST(MenuItemsHandler, AnotherTabRefreshesTheContentTheShownTabDoesNothing) {
    TabStage s;
    ASSERT_EQ(s.tabs->buttonCount(), 2u);
    // Tab 0 starts out selected without a tap.
    EXPECT_EQ(s.image(0)->sprite(), s.tabs->items[0]->selectedImage);
    EXPECT_EQ(s.image(1)->sprite(), s.tabs->items[1]->unselectedImage);

    ASSERT_TRUE(s.app.tap("Canvas/Tabs/0"));
    EXPECT_TRUE(s.content->shown.empty()) << "the tab already shown sends no refresh";

    ASSERT_TRUE(s.app.tap("Canvas/Tabs/1"));
    EXPECT_EQ(s.content->shown, (std::vector<int>{1}));
    EXPECT_EQ(s.image(1)->sprite(), s.tabs->items[1]->selectedImage);
    EXPECT_EQ(s.image(0)->sprite(), s.tabs->items[0]->unselectedImage);
    ASSERT_TRUE(s.app.tap("Canvas/Tabs/1"));
    EXPECT_EQ(s.content->shown.size(), 1u);
}

TEST(MenuItemsHandler, AStripWithMoreButtonsThanModelsIgnoresEveryClick) {
    // Three models against two buttons: the counts differ, so a click sends no refresh and no
    // sprite is set.
    TabStage s(3);
    ASSERT_TRUE(s.app.tap("Canvas/Tabs/1"));
    EXPECT_TRUE(s.content->shown.empty());
    EXPECT_EQ(s.image(0)->sprite(), nullptr);
}
