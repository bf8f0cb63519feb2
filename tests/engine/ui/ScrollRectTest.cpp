#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

// A 400 x 400 viewport in the middle of the screen (pixels 175..575 x 467..867) over a list 1000
// high hanging from its top edge: the content's y may go from 0 (top shown) to 600 (bottom shown).
class ScrollRectTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        Node* view = makeRect(&makeCanvas("Canvas")->node(), "View", {400, 400});
        view->addComponent<Image>();
        scroll = view->addComponent<ScrollRect>();
        content = makeRect(view, "Content", {400, 1000});
        auto& layout = content->rectLayout();
        layout.anchorMin = layout.anchorMax = layout.pivot = {0.5f, 1};
        scroll->setContent(content);
        scroll->setHorizontal(false);
        scroll->onValueChanged().addListener([this](Vec2 p) { reports.push_back(p); });
        frame();
    }
    float y() const { return content->rectLayout().anchoredPosition.y; }
    // Presses, moves in steps of `step` pixels with a frame after each, releases.
    void drag(Vec2 from, Vec2 step, int steps, bool framesBetween) {
        events.pointerDown(from);
        for (int i = 1; i <= steps; ++i) {
            events.pointerMove(from + step * static_cast<float>(i));
            if (framesBetween) frame();
        }
        events.pointerUp(from + step * static_cast<float>(steps));
    }

    ScrollRect* scroll = nullptr;
    Node* content = nullptr;
    std::vector<Vec2> reports;
};

TEST_F(ScrollRectTest, ClampedContentStopsAtBothEnds) {
    scroll->setMovementType(MovementType::Clamped);
    drag({375, 500}, {0, 100}, 8, false);  // 800 up: only 600 available
    EXPECT_FLOAT_EQ(y(), 600);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-5);
    drag({375, 800}, {0, -100}, 8, false);
    EXPECT_FLOAT_EQ(y(), 0);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-5);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FLOAT_EQ(y(), 0);

    // The wheel moves by steps and stays inside too.
    events.scroll({375, 667}, {0, -1});
    EXPECT_FLOAT_EQ(y(), 40);
    events.scroll({375, 667}, {0, 5});
    EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollRectTest, ElasticContentStretchesLessThanTheFingerAndSpringsBack) {
    drag({375, 700}, {0, -25}, 4, false);  // pull the top edge down by 100
    EXPECT_LT(y(), -10);
    EXPECT_GT(y(), -100);
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_NEAR(y(), 0, 0.5);
    EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAndDiesOut) {
    drag({375, 500}, {0, 10}, 5, true);  // 10 px per 0.02 s frame
    float released = y();
    EXPECT_FLOAT_EQ(released, 50);
    EXPECT_GT(scroll->velocity().y, 100);
    frame();
    frame();
    EXPECT_GT(y(), released + 1);
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
    EXPECT_GE(y(), released);
    EXPECT_LE(y(), 600.5f);
    float resting = y();
    frame();
    EXPECT_FLOAT_EQ(y(), resting);

    scroll->setVelocity({0, 500});
    scroll->stopMovement();
    frame();
    EXPECT_FLOAT_EQ(y(), resting);
}

TEST_F(ScrollRectTest, NormalizedPositionMovesTheContentAndIsReported) {
    ASSERT_FALSE(reports.empty()) << "the first frame reports the starting position";
    EXPECT_NEAR(reports.back().y, 1, 1e-5);
    reports.clear();
    frame();
    EXPECT_TRUE(reports.empty()) << "nothing moved, nothing reported";

    scroll->setNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(y(), 300);
    frame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].y, 0.5f, 1e-5);

    // A content size change is a change too (the list got longer).
    content->setSize({400, 1600});
    frame();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports[1].y, 1 - 300.f / 1200.f, 1e-5);

    scroll->setNormalizedPosition({0, std::nanf("")});
    EXPECT_FLOAT_EQ(y(), 300);
}

}  // namespace
