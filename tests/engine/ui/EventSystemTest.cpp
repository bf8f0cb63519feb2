/*
 * Feeds simulated pointer input, in screen pixels, to the event system of the shared fixture and
 * checks which node receives which event. Two kinds of probe record the outcome: buttons that add
 * to local counters, and Recorder components that append to one shared journal, so that the order
 * of events across several nodes can be compared as a list. The tests go from choosing the topmost
 * target, through filters, drags, scrolling, disabled nodes and masks, to world nodes under a
 * camera and handlers that throw or destroy their own page. Positions follow from a 750 x 1334
 * screen whose centre (375, 667) is the origin of an overlay canvas.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/BoxHit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CircleHit.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

// Shared by all Recorder instances, which is what keeps events of different nodes in one sequence.
// As a global it outlives a single test, so SetUp empties it, and tests that need a fresh start
// halfway clear it themselves.
std::vector<std::string> journal;

// Writes every pointer event it receives as "<node>.<event>".
struct Recorder : Component,
                  PointerDownHandler,
                  PointerUpHandler,
                  PointerClickHandler,
                  PointerEnterHandler,
                  PointerExitHandler,
                  DragHandler {
    void log(const char* what) { journal.push_back(name() + "." + what); }
    void onPointerDown(PointerEventData&) override { log("down"); }
    // The flag splits releases in two: "up" when the pointer is let go over the pressed handler,
    // "upOutside" when it has left it.
    void onPointerUp(PointerEventData& e) override { log(e.releasedOverPress ? "up" : "upOutside"); }
    void onPointerClick(PointerEventData&) override { log("click"); }
    void onPointerEnter(PointerEventData&) override { log("enter"); }
    void onPointerExit(PointerEventData&) override { log("exit"); }
    void onBeginDrag(PointerEventData&) override { log("beginDrag"); }
    void onDrag(PointerEventData&) override { log("drag"); }
    void onEndDrag(PointerEventData&) override { log("endDrag"); }
};

// Lets taps through a rectangular hole given in screen pixels, as a tutorial overlay does.
struct HoleFilter : Component, RaycastFilter {
    Rect hole;
    // Answering false inside the hole takes this node out of the raycast there, and the search
    // goes on to whatever lies below. The camera is not needed because the hole is already in
    // screen pixels.
    bool isRaycastLocationValid(Vec2 p, const Camera*) const override { return !hole.contains(p); }
};

// Raises an exception in the middle of event dispatch, so that a test can see where it ends up.
struct Thrower : Component, PointerClickHandler {
    void onPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
};

class EventSystemTest : public uitest::UiFixture {
  protected:
    void SetUp() override { journal.clear(); }

    // A button with an image, counting its clicks.
    Button* makeButton(Node* parent, const std::string& name, Vec2 size, Vec2 position, int* clicks) {
        Node* n = makeRect(parent, name, size, position);
        n->addComponent<Image>();
        auto* button = n->addComponent<Button>();
        if (clicks) button->addListener([clicks] { ++*clicks; });
        return button;
    }
};

TEST_F(EventSystemTest, TopmostGraphicTakesTheTap) {
    // Screen 750 x 1334, overlay canvas: canvas-local (0, 0) is the screen point (375, 667).
    Canvas* low = makeCanvas("Low", 0);
    int under = 0, over = 0, parent = 0, child = 0, high = 0, world = 0;
    makeButton(&low->node(), "Under", {200, 200}, {0, 0}, &under);
    makeButton(&low->node(), "Over", {200, 200}, {50, 0}, &over);  // later sibling, overlaps on the right
    Button* p = makeButton(&low->node(), "Parent", {200, 200}, {0, 400}, &parent);
    makeButton(&p->node(), "Child", {50, 50}, {0, 0}, &child);
    // A higher canvas made first still lies above; a camera canvas with a higher order lies below
    // every overlay canvas.
    Canvas* top = makeCanvas("Top", 10);
    // Puts Top before Low among the siblings, so sibling order alone would draw it underneath.
    // Only the canvas order, 10 against 0, can lift it above.
    top->node().setAsFirstSibling();
    makeButton(&top->node(), "High", {100, 100}, {0, -400}, &high);
    Node* camNode = scene.createNode("Cam");
    auto* camera = camNode->addComponent<Camera>();
    Canvas* worldCanvas = makeCanvas("WorldCanvas", 99);
    worldCanvas->setRenderCamera(camera);
    camera->setOrthographicSize(6.67f);
    makeButton(&worldCanvas->node(), "UnderEverything", {750, 1334}, {0, 0}, &world);
    // Shares its rect with High and comes later in creation order, yet has no counter: if it took
    // the tap at (375, 267), High would stay at 0 and the comparison would fail.
    makeButton(&low->node(), "BelowHigh", {100, 100}, {0, -400}, nullptr);

    // Under spans x 275 to 475 and Over 325 to 525, so x = 300 meets the first alone and x = 420
    // meets both.
    tap(Vec2{300, 667});   // only Under
    tap(Vec2{420, 667});   // Under and Over overlap: Over was added later
    tap(Vec2{375, 1067});  // Child inside Parent
    tap(Vec2{450, 1067});  // Parent outside Child
    tap(Vec2{375, 267});   // High above BelowHigh
    tap(Vec2{20, 20});     // nothing on the overlays: the camera canvas
    // Six taps and six ones mean that each tap reached exactly one button. If a tap on Child also
    // clicked Parent, or one on Over also clicked Under, that counter would read 2.
    EXPECT_EQ((std::vector<int>{under, over, parent, child, high, world}),
              (std::vector<int>{1, 1, 1, 1, 1, 1}));

    // The list runs from the topmost hit to the lowest, across canvases as well. The size is
    // asserted first because a failed ASSERT leaves the test before the indexing below could run
    // past the end.
    auto hits = events.raycastAll({420, 667});
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits[0].node->name(), "Over");
    EXPECT_EQ(hits[1].node->name(), "Under");
    EXPECT_EQ(hits.back().node->name(), "UnderEverything");
}

TEST_F(EventSystemTest, InputFilterLetsTapsThroughTheHoleOnly) {
    Canvas* page = makeCanvas("Page", 0);
    int target = 0, elsewhere = 0, overlayTaps = 0;
    Button* button = makeButton(&page->node(), "Target", {100, 100}, {0, 0}, &target);
    makeButton(&page->node(), "Elsewhere", {100, 100}, {0, 300}, &elsewhere);
    Canvas* guide = makeCanvas("Guide", 5);
    Node* mask = makeRect(&guide->node(), "Mask", {750, 1334});
    mask->addComponent<Image>();
    mask->addComponent<Button>()->addListener([&] { ++overlayTaps; });
    auto* filter = mask->addComponent<HoleFilter>();
    // Target is 100 x 100 around the screen centre, so the hole covers x 325 to 425 and y 617 to
    // 717. Elsewhere, centred on y = 967, stays outside it.
    Rect targetRect = button->node().worldRect();  // overlay world units are pixels
    filter->hole = targetRect;

    tap(&button->node());
    tap(Vec2{375, 967});  // Elsewhere, covered by the overlay
    EXPECT_EQ(target, 1);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(overlayTaps, 1);

    // A group that does not block raycasts lets every tap through.
    guide->node().addComponent<CanvasGroup>()->setBlocksRaycasts(false);
    tap(Vec2{375, 967});
    EXPECT_EQ(elsewhere, 1);
    EXPECT_EQ(overlayTaps, 1);
}

TEST_F(EventSystemTest, ClickNeedsReleaseOnTheSameHandlerWithoutADrag) {
    Canvas* canvas = makeCanvas("Canvas");
    Node* a = makeRect(&canvas->node(), "A", {200, 200}, {0, 0});
    a->addComponent<Image>();
    a->addComponent<Recorder>();
    Node* b = makeRect(&canvas->node(), "B", {200, 200}, {0, 400});
    b->addComponent<Image>();
    b->addComponent<Recorder>();

    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down, moves..., up
        std::vector<std::string> expected;
    };
    // The slip moves by (6, 4), about 7.2 pixels, and still counts as a click; a move of 50 pixels
    // starts a drag. Once a drag has begun the click is lost, even if the pointer returns to its
    // starting point before the release. In the last case A goes on receiving the drag and the
    // release while the pointer is over B, and B sees only enter and exit. Each release ends with
    // an exit for the node under the pointer.
    const Case cases[] = {
        {"tap", {{375, 667}, {375, 667}}, {"A.enter", "A.down", "A.up", "A.click", "A.exit"}},
        {"small slip",
         {{375, 667}, {381, 671}, {381, 671}},
         {"A.enter", "A.down", "A.up", "A.click", "A.exit"}},
        {"drag and back",
         {{375, 667}, {375, 717}, {375, 667}, {375, 667}},
         {"A.enter", "A.down", "A.beginDrag", "A.drag", "A.drag", "A.up", "A.endDrag", "A.exit"}},
        {"released on another handler",
         {{375, 667}, {375, 1067}, {375, 1067}},
         {"A.enter", "A.down", "A.exit", "B.enter", "A.beginDrag", "A.drag", "A.upOutside", "A.endDrag",
          "B.exit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        events.pointerDown(c.path.front());
        // Only the points between the first and the last are sent as moves, so a path of two
        // points has none. Each path ends on the point it had already reached, so the release
        // itself brings no further movement.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) events.pointerMove(c.path[i]);
        events.pointerUp(c.path.back());
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(EventSystemTest, DragInsideAScrollAreaMovesItInsteadOfClickingTheRow) {
    Canvas* canvas = makeCanvas("Canvas");
    Node* view = makeRect(&canvas->node(), "View", {400, 400});
    view->addComponent<Image>();
    auto* scroll = view->addComponent<ScrollRect>();
    Node* content = makeRect(view, "Content", {400, 1000});
    // Anchors and pivot at the top centre make the content hang from the upper edge of the view. A
    // positive y then scrolls the list up, with 1000 - 400 = 600 units available.
    content->rectLayout().anchorMin = content->rectLayout().anchorMax =
        content->rectLayout().pivot = {0.5f, 1};
    scroll->setContent(content);
    scroll->setHorizontal(false);
    int rowClicks = 0;
    Button* row = makeButton(content, "Row", {400, 100}, {0, -50}, &rowClicks);
    // Anchored to the top of the content, the row at y = -50 with height 100 fills the first 100
    // units of the list.
    row->node().rectLayout().anchorMin = row->node().rectLayout().anchorMax = {0.5f, 1};

    Vec2 start = Canvas::screenPointOf(row->node());
    events.pointerDown(start);
    EXPECT_TRUE(row->pressed());
    // 60 pixels are enough to start a drag. The row has no use for it, so the scroll area around
    // it takes the pointer and the row's press is cancelled.
    events.pointerMove(start + Vec2{0, 60});
    EXPECT_FALSE(row->pressed()) << "the list took the pointer over";
    events.pointerUp(start + Vec2{0, 60});
    EXPECT_EQ(rowClicks, 0);
    // The full 60 pixels count, including the part that was needed to recognise the drag. The
    // value lies within 0 to 600, so no edge holds the content back.
    EXPECT_NEAR(content->rectLayout().anchoredPosition.y, 60, 0.01);

    // The takeover applies to that one gesture only: a new press and release without movement
    // clicks the row again.
    tap(&row->node());
    EXPECT_EQ(rowClicks, 1);
}

TEST_F(EventSystemTest, InactiveOrDisabledButtonsTakeNoClicks) {
    Canvas* canvas = makeCanvas("Canvas");
    int below = 0, clicks = 0;
    makeButton(&canvas->node(), "Below", {300, 300}, {0, 0}, &below);
    Button* button = makeButton(&canvas->node(), "Button", {100, 100}, {0, 0}, &clicks);

    button->node().setActive(false);
    tap(Vec2{375, 667});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 1) << "an inactive button is not there: the tap lands below it";

    button->node().setActive(true);
    button->setInteractable(false);
    tap(Vec2{375, 667});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 1) << "a non-interactable button still covers what lies below";

    button->setInteractable(true);
    auto* group = canvas->node().addComponent<CanvasGroup>();
    group->setInteractable(false);
    tap(Vec2{375, 667});
    EXPECT_EQ(clicks, 0);
    // Has to be switched back before the mask part as well, because the group is on the canvas
    // node and would also block the button inside Clip.
    group->setInteractable(true);
    tap(Vec2{375, 667});
    EXPECT_EQ(clicks, 1);

    // Clipped by a mask: the part outside the mask's rect is not there either.
    Node* clip = makeRect(&canvas->node(), "Clip", {100, 100}, {0, -400});
    clip->addComponent<RectMask>();
    int clipped = 0;
    // Wide spans x 175 to 575 but Clip only 325 to 425. The tap at x = 375 is inside both; the one
    // at x = 525 is inside the button but outside the mask, so one click is expected.
    makeButton(clip, "Wide", {400, 100}, {0, 0}, &clipped);
    tap(Vec2{375, 267});
    tap(Vec2{525, 267});
    EXPECT_EQ(clipped, 1);
}

TEST_F(EventSystemTest, WorldNodesAreTappedThroughTheMainCameraBelowTheUi) {
    Node* camNode = scene.createNode("Main Camera");
    auto* camera = camNode->addComponent<Camera>();
    camera->setTag(Camera::kMainTag);
    // Half the view height in world units: 13.34 units over 1334 pixels gives 100 pixels per unit.
    // Role at (1, 2) therefore appears at (375 + 100, 667 + 200) = (475, 867).
    camera->setOrthographicSize(6.67f);
    camNode->setLocalPosition({0, 0, -10});

    Node* role = scene.createNode("Role");
    role->setLocalPosition({1, 2, 0});
    role->addComponent<BoxHit>()->setSize({1, 2});
    role->addComponent<Recorder>();
    Node* bubble = scene.createNode("Bubble");
    bubble->setLocalPosition({1.2f, 2, 0});
    auto* circle = bubble->addComponent<CircleHit>();
    circle->setRadius(0.3f);
    bubble->addComponent<Image>()->setSortingOrder(5);  // drawn above the role
    bubble->addComponent<Recorder>();

    // The box reaches 100 pixels below its centre, so 80 pixels down is still on Role. The
    // bubble's circle, 30 pixels in radius around (495, 867), ends well above that point.
    tap(Vec2{475, 867 - 80});  // role only (0.8 below its centre)
    tap(Vec2{495, 867});       // bubble over role
    EXPECT_EQ(journal, (std::vector<std::string>{"Role.enter", "Role.down", "Role.up", "Role.click",
                                                 "Role.exit", "Bubble.enter", "Bubble.down", "Bubble.up",
                                                 "Bubble.click", "Bubble.exit"}));
    EXPECT_NEAR(Canvas::screenPointOf(*role).x, 475, 1e-3);

    // A UI button over the same spot takes the tap first.
    journal.clear();
    int ui = 0;
    Canvas* canvas = makeCanvas("Canvas");
    makeButton(&canvas->node(), "Cover", {100, 100}, {120, 200}, &ui);
    tap(Vec2{495, 867});
    EXPECT_EQ(ui, 1);
    // An empty journal says more than a missing click: the world nodes under the button did not
    // even get enter or down.
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventSystemTest, HandlerErrorsAreReportedAndClicksMayCloseTheirPage) {
    Canvas* canvas = makeCanvas("Canvas");
    Node* page = makeRect(&canvas->node(), "Page", {400, 400});
    Node* bad = makeRect(page, "Bad", {100, 100}, {0, 100});
    bad->addComponent<Image>();
    bad->addComponent<Thrower>();
    Node* close = makeRect(page, "Close", {100, 100}, {0, -100});
    close->addComponent<Image>();
    auto* closeButton = close->addComponent<Button>();
    int after = 0;
    // Destroys the page that contains the button whose listeners are being run at that moment. The
    // second listener touches only a local counter, so it does not depend on the page still
    // existing.
    closeButton->addListener([page] { destroyImmediate(page); });
    closeButton->addListener([&after] { ++after; });  // still runs: the list was taken before

    std::vector<std::string> reported;
    scene.setErrorHandler([&](const std::string& text) { reported.push_back(text); });
    tap(Vec2{375, 767});
    // The exception did not escape from tap, or the test would have ended there. It arrives once
    // at the scene's error handler, with its own message and the path of the node whose handler
    // threw.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("boom"), std::string::npos);
    EXPECT_NE(reported[0].find("Canvas/Page/Bad"), std::string::npos);

    // Must be taken while the page is alive. Unlike the raw pointer, the Ref turns false when the
    // node is destroyed, so it can be tested afterwards.
    Ref<Node> pageRef = page->ref();
    tap(Vec2{375, 567});
    EXPECT_FALSE(pageRef);
    EXPECT_EQ(after, 1);
    tap(Vec2{375, 567});  // nothing there any more
    EXPECT_EQ(after, 1);
    frame();

    LogCapture log;
    // NaN compares false with every bound, so a plain range check can let it slip through or drop
    // it without a word. The event system has to notice it explicitly and log it.
    events.pointerDown({std::nanf(""), 3});
    events.pointerUp({std::nanf(""), 3});
    EXPECT_TRUE(log.contains("not finite"));
}

}  // namespace
