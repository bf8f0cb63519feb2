/*
 * Steps a scene by hand and checks the order of component hooks, destruction, node lookup, rect
 * layout, routines and error reports. Probe components write their tag and hook name into one
 * journal shared by the whole file, and the fixture empties it before each test. A test builds
 * nodes, calls step() and compares what was logged. Each step moves the clock and frame number,
 * passes both to the scene's routines and then runs one frame, so waits end after a predictable
 * number of steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Shared by every Probe, so that hooks of different components land in one sequence and their
// relative order can be compared.
std::vector<std::string> journal;

struct Probe : Component {
    explicit Probe(std::string t) : tag(std::move(t)) {}
    std::string tag;
    void awake() override { journal.push_back(tag + ".awake"); }
    void onEnable() override { journal.push_back(tag + ".onEnable"); }
    void start() override { journal.push_back(tag + ".start"); }
    void fixedUpdate() override { journal.push_back(tag + ".fixedUpdate"); }
    void update() override { journal.push_back(tag + ".update"); }
    void lateUpdate() override { journal.push_back(tag + ".lateUpdate"); }
    void onDisable() override { journal.push_back(tag + ".onDisable"); }
    void onDestroy() override { journal.push_back(tag + ".onDestroy"); }
};

// The frame order of the engine loop, without the services.
void frame(Scene& scene, double& now, std::uint64_t& frameNo, float dt = 0.02f) {
    // Time and frame number have to move before runFrame, because routines resumed in that frame
    // measure their waits against them.
    now += dt;
    ++frameNo;
    scene.routines().setTime(now, frameNo);
    scene.runFrame({});
}

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { journal.clear(); }
    Scene scene;
    double now = 0;
    std::uint64_t frameNo = 0;
    void step(float dt = 0.02f) { frame(scene, now, frameNo, dt); }
};

// awake and onEnable run inside addComponent when the node is active, while start waits for the
// next frame. A component on an inactive node gets no hook until the node is activated.
TEST_F(SceneTest, LifecycleRunsInOrderAndWaitsForActivation) {
    Node* a = scene.createNode("A");
    a->addComponent<Probe>("a");
    Node* b = scene.createNode("B");
    b->setActive(false);
    b->addComponent<Probe>("b");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.onEnable"}));
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.fixedUpdate",
                                                 "a.update", "a.lateUpdate"}));
    journal.clear();
    b->setActive(true);
    a->setActive(false);
    step();
    // The first three entries come straight from the two setActive calls, in call order, before
    // the step. Node a is inactive by the time the frame runs and so adds nothing after its
    // onDisable.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.awake", "b.onEnable", "a.onDisable", "b.start",
                                                 "b.fixedUpdate", "b.update", "b.lateUpdate"}));
}

// destroy() hides the node from find at once but leaves references valid until the frame has run;
// destroyImmediate() clears them before it returns. Children go with their parent in the deferred
// case.
TEST_F(SceneTest, DestroyIsDeferredAndImmediateDestroyDetachesAtOnce) {
    Node* page = scene.createNode("Page");
    page->addComponent<Probe>("p");
    Node* child = page->createChild("Child");
    Ref<Node> pageRef = page->ref();
    Ref<Node> childRef = child->ref();
    destroy(page);
    EXPECT_TRUE(pageRef) << "a deferred destroy keeps the node until the end of the frame";
    EXPECT_EQ(scene.find("Page"), nullptr) << "but find no longer sees it";
    step();
    EXPECT_FALSE(pageRef);
    EXPECT_FALSE(childRef);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "p.onDestroy"), journal.end());

    Node* other = scene.createNode("Other");
    Ref<Node> otherRef = other->ref();
    destroyImmediate(other);
    EXPECT_FALSE(otherRef);
    // Page left during the step and Other just now, so no root remains.
    EXPECT_EQ(scene.roots().size(), 0u);
}

// A component that destroys its own node from inside its update must not crash the frame.
struct SelfDestroyer : Component {
    void update() override {
        destroyImmediate(&node());
        touched = true;  // still safe: memory goes at the end of the frame
    }
    bool touched = false;
};

// Removal happens while the scene is still walking its components, so the frame has to cope with a
// node that vanishes under it.
TEST_F(SceneTest, ComponentMayDestroyItsOwnNodeDuringUpdate) {
    Node* n = scene.createNode("Doomed");
    n->addComponent<SelfDestroyer>();
    step();
    EXPECT_EQ(scene.nodeCount(), 0u);
}

// A bare name matches at any depth and a slash-separated path is followed from a root. The scene's
// find skips inactive nodes together with everything below them.
TEST_F(SceneTest, FindWalksActiveNodesByNameOrPath) {
    Node* root = scene.createNode("GameMain");
    Node* canvas = root->createChild("MainCanvas");
    Node* button = canvas->createChild("CallButton");
    Node* hidden = canvas->createChild("Hidden");
    hidden->createChild("Deep");
    hidden->setActive(false);
    EXPECT_EQ(scene.find("GameMain/MainCanvas/CallButton"), button);
    EXPECT_EQ(scene.find("CallButton"), button);
    // Deep was never deactivated itself; its inactive parent is enough to hide it.
    EXPECT_EQ(scene.find("Deep"), nullptr);
    EXPECT_EQ(scene.find("GameMain/MainCanvas/Hidden"), nullptr);
    EXPECT_NE(root->findChild("MainCanvas/Hidden/Deep"), nullptr)
        << "a node's own findChild sees inactive ones";
    EXPECT_EQ(button->path(), "GameMain/MainCanvas/CallButton");
}

// The layout values are anchor minimum, anchor maximum, pivot, anchored position and size delta.
// Positions are measured from the parent's pivot, here the middle of the canvas.
TEST_F(SceneTest, RectLayoutPlacesChildrenInsideParent) {
    Node* canvas = scene.createNode("Canvas");
    canvas->setRectLayout({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {750, 1334}});
    Node* top = canvas->createChild("Top");
    top->setRectLayout({{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 100}});
    // The anchors span the full width, so the size is 750 + 0 by 0 + 100. The canvas top lies at
    // 1334 / 2 = 667, and the offset of -10 puts the pivot at 657.
    EXPECT_EQ(top->rectSize(), (Vec2{750, 100}));
    EXPECT_EQ(top->localPosition().xy(), (Vec2{0, 657}));
    top->setLocalPosition({5, 600, 0});
    // Setting a local position works back to the anchored one: 600 - 667 = -67, while x stays 5 as
    // the anchor centre is at 0.
    EXPECT_EQ(top->rectLayout().anchoredPosition, (Vec2{5, -67}));
    Node* world = scene.createNode("World");
    world->setLocalPosition({1, 2, 0});
    world->setLocalScale({2, 2, 1});
    Node* leaf = world->createChild("Leaf");
    leaf->setLocalPosition({1, 1, 0});
    // The parent's scale applies before its offset: 1 + 2 * 1 = 3 and 2 + 2 * 1 = 4.
    EXPECT_EQ(leaf->worldPosition(), (Vec3{3, 4, 0}));
    // Passing true keeps the world position, so leaving the scaled parent must not move the leaf.
    leaf->setParent(nullptr, true);
    EXPECT_EQ(leaf->worldPosition(), (Vec3{3, 4, 0}));
}

struct Waiter : Component {
    std::vector<std::string> log;
    bool flag = false;
    // Logs after each wait, so the last entry tells which wait the routine has reached.
    Routine run() {
        log.push_back("begin");
        co_await seconds(0.1f);
        log.push_back("after 0.1s");
        co_await nextFrame();
        log.push_back("next frame");
        UntilAwaiter flagSet = until([this] { return flag; });
        co_await flagSet;
        log.push_back("flag");
        co_await endOfFrame();
        log.push_back("end of frame");
    }
};

TEST_F(SceneTest, RoutinesWaitAndStopWithTheirOwner) {
    Node* n = scene.createNode("N");
    auto* w = n->addComponent<Waiter>();
    step();
    w->startRoutine(w->run());
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"})) << "runs at once until its first wait";
    // The routine began at about 0.02 s and waits until about 0.12 s; four steps of 0.02 s reach
    // 0.10 s, one short.
    for (int i = 0; i < 4; ++i) step();
    EXPECT_EQ(w->log.size(), 1u);
    step();  // 0.1 s have passed
    EXPECT_EQ(w->log.back(), "after 0.1s");
    step();
    EXPECT_EQ(w->log.back(), "next frame");
    // The flag is still false, so this step polls it and the routine stays where it is.
    step();
    EXPECT_EQ(w->log.back(), "next frame");
    w->flag = true;
    step();
    EXPECT_EQ(w->log.back(), "end of frame") << "until and end of frame resume within one frame";

    Node* m = scene.createNode("M");
    auto* w2 = m->addComponent<Waiter>();
    step();
    w2->startRoutine(w2->run());
    m->setActive(false);
    EXPECT_EQ(scene.routines().runningCount(), 0u) << "deactivating the node stops its routines";
    m->setActive(true);
    w2->startRoutine(w2->run());
    // The destroy is deferred, so the routine restarted above is gone for certain once the next
    // step has finished.
    destroy(m);
    step();
    EXPECT_EQ(scene.routines().runningCount(), 0u);
}

struct Thrower : Component {
    void update() override { throw std::runtime_error("boom"); }
};

// An exception from one component's hook goes to the error handler as text, and the frame carries
// on with the other components.
TEST_F(SceneTest, HookErrorsAreReportedNotPropagated) {
    std::vector<std::string> reports;
    scene.setErrorHandler([&](const std::string& text) { reports.push_back(text); });
    scene.createNode("T")->addComponent<Thrower>();
    Node* after = scene.createNode("After");
    after->addComponent<Probe>("after");
    EXPECT_NO_THROW(step());
    // One throwing update in one frame gives exactly one report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("boom"), std::string::npos);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "after.update"), journal.end());
}

}  // namespace
