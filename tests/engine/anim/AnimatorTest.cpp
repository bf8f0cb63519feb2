/*
 * Checks the animator's state machine, clip events, pose tracks and error reports on nodes loaded
 * from prefab text. Each test writes its description into a temporary asset folder, instantiates
 * it and then moves time on, either with frame(), which runs the scene, or with advance(), which
 * steps the animator alone. Clip events call reflected methods of a probe component, whose
 * counters show what fired and how often. The probe type has to be registered before a prefab that
 * names it is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Counts the clip events that reach it, by argument.
struct AnimProbe : Component {
    // Reading with [] creates missing entries as 0, so an event that never fired compares equal to
    // 0.
    std::map<std::string, int> calls;
    void hit(const std::string& arg) { ++calls[arg]; }
    // Changes the state from inside an event, while the animator is still working through the old
    // state's events.
    void jump() {
        ++calls["jump"];
        getComponent<Animator>()->play("Other");
    }
    void vanish() {
        ++calls["vanish"];
        destroyImmediate(&node());
    }
    // These names are what a clip event's "call" refers to, as in "AnimProbe.hit". Methods with a
    // text argument and methods without one are both registered.
    static void reflect(Reflect<AnimProbe>& r) {
        r.method("hit", &AnimProbe::hit)
            .method("jump", &AnimProbe::jump)
            .method("vanish", &AnimProbe::vanish);
    }
};

// Gives every test its own asset folder and loader. SetUp registers the probe and writes the two
// walk pictures before the loader is created; TearDown deletes the folder with everything in it.
class AnimatorTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        ComponentRegistry::global().add<AnimProbe>("AnimProbe");
        // The test's name is part of the path, so tests of this class do not see each other's
        // files.
        root = fs::temp_directory_path() /
               ("vegstall-anim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (int i = 0; i < 2; ++i)
            write("Images/roles/role1_walk_" + std::to_string(i) + ".svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="120"></svg>)");
        assets = std::make_unique<Assets>(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // A node with the given components (JSON array text) built through the prefab loader.
    Node* spawn(const std::string& components, std::vector<std::string>* errors = nullptr) {
        // Every call writes the same file, so a second call within a test would replace the first
        // description.
        write("prefabs/Thing.json", R"({ "name": "Thing", "components": )" + components + "}");
        auto result = assets->instantiate("Prefabs/Thing", scene);
        // Without an errors list each load error fails the test, so descriptions meant to be valid
        // are checked on the side. A caller that passes a list takes over the checking.
        if (errors)
            *errors = result.errors;
        else
            for (auto& e : result.errors) ADD_FAILURE() << e;
        return result.node;
    }

    fs::path root;
    std::unique_ptr<Assets> assets;
};

TEST_F(AnimatorTest, TransitionsFollowTheBooleanParameters) {
    Node* role = spawn(R"([ { "type": "Animator", "defaultState": "Idle",
        "parameters": { "isWalking": false, "isPick": false },
        "states": [ { "name": "Idle", "length": 1, "loop": true }, { "name": "Walk", "length": 0.6, "loop": true },
                    { "name": "Pick", "length": 0.5 } ],
        "transitions": [ { "from": "Any", "to": "Walk", "when": { "isWalking": true } },
                         { "from": "Walk", "to": "Idle", "when": { "isWalking": false } },
                         { "from": "Any", "to": "Pick", "when": { "isPick": true } },
                         { "from": "Pick", "to": "Idle", "exitTime": 1 } ] } ])");
    auto* anim = role->getComponent<Animator>();
    EXPECT_EQ(anim->currentState(), "Idle");
    frame();
    EXPECT_EQ(anim->currentState(), "Idle");

    anim->setBool("isWalking", true);
    EXPECT_TRUE(anim->getBool("isWalking"));
    frame();
    EXPECT_EQ(anim->currentState(), "Walk");
    for (int i = 0; i < 10; ++i) frame();
    // The frame that switches to Walk already advances it, so 1 + 10 frames of 0.02 s give 0.22 s,
    // or about 0.367 of the 0.6 s pass. A restart through Any in every frame would keep the value
    // near 0.033.
    EXPECT_NEAR(anim->normalizedTime(), 11 * 0.02f / 0.6f, 1e-4) << "Any does not restart the state playing";

    anim->setBool("isWalking", false);
    frame();
    EXPECT_EQ(anim->currentState(), "Idle");

    anim->setBool("isPick", true);
    frame();
    EXPECT_EQ(anim->currentState(), "Pick");
    // Cleared while Pick is playing; left on, it would send the node from Idle straight back to
    // Pick through the Any transition.
    anim->setBool("isPick", false);
    // With the frame that entered Pick this makes 25 frames of 0.02 s. The exit time is reached at
    // the end of the last one, and the transition to Idle is taken in the following frame.
    for (int i = 0; i < 24; ++i) frame();  // 0.5 s: the pass just ends
    EXPECT_EQ(anim->currentState(), "Pick");
    EXPECT_TRUE(anim->finished());
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
    frame();
    EXPECT_EQ(anim->currentState(), "Idle") << "leaves at its exit time";

    LogCapture log;
    // An undeclared parameter is not created by setting it: the call is logged and reading it
    // gives false. Likewise play() with an unknown name logs and keeps the current state.
    anim->setBool("isRunning", true);
    EXPECT_FALSE(anim->getBool("isRunning"));
    EXPECT_TRUE(log.contains("parameter 'isRunning' does not exist"));
    anim->play("Nowhere");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(log.contains("no state 'Nowhere'"));

    // Coming back from the pool: default state, parameters as written in the prefab.
    anim->setBool("isWalking", true);
    frame();
    role->setActive(false);
    role->setActive(true);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->getBool("isWalking"));
}

TEST_F(AnimatorTest, ClipEventsFireOncePerPassEvenWhenAFrameJumpsPastThem) {
    Node* thing = spawn(R"([ { "type": "AnimProbe" }, { "type": "Animator", "defaultState": "Show",
        "states": [ { "name": "Show", "length": 2, "events": [
                        { "time": 0, "call": "AnimProbe.hit", "arg": "start" },
                        { "time": 1, "call": "AnimProbe.hit", "arg": "middle" },
                        { "time": 2, "call": "AnimProbe.hit", "arg": "end" } ] },
                    { "name": "Spin", "length": 1, "loop": true, "events": [
                        { "time": 0, "call": "AnimProbe.hit", "arg": "loopStart" },
                        { "time": 0.5, "call": "AnimProbe.hit", "arg": "loopHalf" } ] } ] } ])");
    auto* anim = thing->getComponent<Animator>();
    auto* probe = thing->getComponent<AnimProbe>();
    auto counts = [&](std::initializer_list<const char*> keys) {
        std::vector<int> out;
        for (auto* k : keys) out.push_back(probe->calls[k]);
        return out;
    };
    std::vector<std::string> heard;
    // The listener is told the call text of each event as well, next to the component method being
    // invoked.
    anim->addEventListener([&](const std::string& call) { heard.push_back(call); });

    for (int i = 0; i < 20; ++i) frame(0.3f);  // 6 s of a 2 s single pass
    EXPECT_EQ(counts({"start", "middle", "end"}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], "AnimProbe.hit");

    anim->play("Show");  // restarting is a new pass
    // One step of 5 s runs over the whole 2 s pass, so all three events fire, each once, including
    // the one exactly at the end.
    anim->advance(5.f);
    EXPECT_EQ(counts({"start", "middle", "end"}), (std::vector<int>{2, 2, 2}));

    anim->play("Show", 0.5f);  // starting in the middle fires what lies at or after it
    // The start value is a fraction of the pass: 0.5 of 2 s is 1 s, and the step leads to 1.1 s.
    // That fires "middle" at 1 s, but neither "start" at 0 nor "end" at 2 s.
    anim->advance(0.1f);
    EXPECT_EQ(counts({"start", "middle", "end"}), (std::vector<int>{2, 3, 2}));

    anim->play("Spin");
    anim->advance(3.2f);  // passes at 0, 1, 2, 3 began; halves at 0.5, 1.5, 2.5 crossed
    EXPECT_EQ(counts({"loopStart", "loopHalf"}), (std::vector<int>{4, 3}));
    // For a looping state the value keeps counting completed passes and does not wrap back below
    // 1.
    EXPECT_NEAR(anim->normalizedTime(), 3.2f, 1e-4);
    // 3.2 + 0.3 lands on 3.5, so the half event of the fourth pass fires although it lies exactly
    // at the end of the step.
    anim->advance(0.3f);
    EXPECT_EQ(counts({"loopStart", "loopHalf"}), (std::vector<int>{4, 4}));
    anim->advance(0.5f);  // lands exactly on the next pass
    EXPECT_EQ(counts({"loopStart", "loopHalf"}), (std::vector<int>{5, 4}));
    // A step of zero must not fire the event at the current position again, and a NaN step must
    // not fire anything either.
    anim->advance(0.f);
    anim->advance(std::nanf(""));
    EXPECT_EQ(counts({"loopStart", "loopHalf"}), (std::vector<int>{5, 4}));
}

TEST_F(AnimatorTest, AnEventMayChangeTheStateOrDestroyTheNode) {
    Node* thing = spawn(R"([ { "type": "AnimProbe" }, { "type": "Animator", "defaultState": "Jumpy",
        "states": [ { "name": "Jumpy", "length": 1, "events": [
                        { "time": 0.2, "call": "AnimProbe.jump" }, { "time": 0.4, "call": "AnimProbe.hit", "arg": "late" } ] },
                    { "name": "Other", "length": 1, "events": [ { "time": 0, "call": "AnimProbe.hit", "arg": "other" } ] },
                    { "name": "Gone", "length": 1, "events": [
                        { "time": 0.1, "call": "AnimProbe.vanish" }, { "time": 0.2, "call": "AnimProbe.hit", "arg": "ghost" } ] } ] } ])");
    auto* anim = thing->getComponent<Animator>();
    auto* probe = thing->getComponent<AnimProbe>();
    // A single step covers both events of Jumpy, at 0.2 and 0.4 s. The first one switches to
    // Other, so the second must no longer fire.
    anim->advance(1.f);
    EXPECT_EQ(probe->calls["jump"], 1);
    EXPECT_EQ(probe->calls["late"], 0) << "the old pass stops where the state changed";
    EXPECT_EQ(anim->currentState(), "Other");
    anim->advance(0.1f);
    EXPECT_EQ(probe->calls["other"], 1);

    // The reference becomes empty when the node is destroyed, which lets the test see the
    // destruction without touching the node.
    Ref<Node> ref = thing->ref();
    anim->play("Gone");
    // The step covers 0.1 s, where the node destroys itself, and 0.2 s, where a further event is
    // waiting.
    anim->advance(1.f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(probe->calls["vanish"], 1);
    EXPECT_EQ(probe->calls["ghost"], 0);
    frame();
}

TEST_F(AnimatorTest, FramesAndTracksPoseTheNode) {
    Node* role = spawn(R"([ { "type": "Image" }, { "type": "Animator", "defaultState": "Walk",
        "states": [ { "name": "Walk", "length": 0.6, "loop": true, "fps": 6,
                      "frames": ["Images/roles/role1_walk_0", "Images/roles/role1_walk_1"],
                      "tracks": { "alpha": [[0, 0], [0.6, 1]], "scale": [[0, 0.5], [0.6, 1]],
                                  "position": [[0, 0, 0], [0.6, 0, 60]] } },
                    { "name": "Still", "length": 1 } ] } ])");
    // Set before Walk is played by hand: the position track is an offset on top of the node's own
    // position, so the y of 2 stays in the later sums.
    role->setLocalPosition({1, 2, 0});
    auto* anim = role->getComponent<Animator>();
    auto* image = role->getComponent<Image>();
    auto framePath = [&] { return image->sprite() ? image->sprite()->path : std::string("none"); };
    // play() poses the node immediately, so the first picture is there before any time has passed.
    anim->play("Walk");
    EXPECT_EQ(framePath(), "Images/roles/role1_walk_0");
    // 0.2 s at 6 frames per second is 1.2, rounded down to frame 1. After the next step it is 0.35
    // * 6 = 2.1, and frame 2 of two pictures is picture 0 again.
    anim->advance(0.2f);  // frame 1 of 6 per second
    EXPECT_EQ(framePath(), "Images/roles/role1_walk_1");
    anim->advance(0.15f);  // 0.35 s: frame 2 wraps round to the first picture
    EXPECT_EQ(framePath(), "Images/roles/role1_walk_0");
    // Half of 0.6 s puts each track in the middle of its two keys: alpha 0.5, scale 0.5 + 0.25 =
    // 0.75 and a y offset of 30.
    anim->play("Walk", 0.5f);
    EXPECT_NEAR(image->alpha(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(role->localScale().x, 0.75f);
    EXPECT_NEAR(role->localPosition().y, 2 + 30, 1e-4);

    // The offset rides on wherever the game moves the node.
    role->setLocalPosition(role->localPosition() + Vec3{0, 100, 0});
    // Moves on from 0.3 to 0.36 s, where the offset is 0.36 / 0.6 * 60 = 36. The node's own y is
    // now 2 + 100, so the expected sum is 138.
    anim->advance(0.06f);
    EXPECT_NEAR(role->localPosition().y, 102 + 36, 1e-3);
    anim->play("Still");
    EXPECT_NEAR(role->localPosition().y, 102, 1e-3) << "a state without a position track drops the offset";

    // With a canvas group on the node, alpha goes to the group.
    auto* group = role->addComponent<CanvasGroup>();
    // Set to full first, so that a track still writing to the image would be noticed: the group
    // must get 0.25 while the image stays at 1.
    image->setAlpha(1);
    anim->play("Walk", 0.25f);
    EXPECT_NEAR(group->alpha(), 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(image->alpha(), 1);
}

TEST_F(AnimatorTest, BrokenDescriptionsAreReported) {
    std::vector<std::string> errors;
    // Two channels are checked: faults in the description come back in the error list, while
    // unknown states and parameters in the state graph are found in the log.
    LogCapture log;
    Node* thing =
        spawn(R"([ { "type": "Animator", "defaultState": "Missing", "parameters": { "isWalking": "yes" },
        "states": [ { "name": "A", "length": -1, "frames": ["Images/none"], "events": [ { "time": 0, "call": "NoSuch.x" },
                        { "time": 0, "call": "AnimProbe.nothing" }, { "time": 0, "call": "AnimProbe.hit" }, { "call": 3 } ],
                      "tracks": { "alpha": [[0, "x"]], "wobble": [] }, "colour": 1 },
                    { "length": 1 } ],
        "transitions": [ { "from": "A", "to": "B", "when": { "isFlying": true } }, { "when": {} } ] } ])",
              &errors);
    // Errors in a component's description do not stop the node from being built.
    ASSERT_NE(thing, nullptr);
    std::string all;
    // Joined into one text so that the search below depends neither on the order of the errors nor
    // on the words around each fragment.
    for (auto& e : errors) all += e + "\n";
    for (const char* expected :
         {"parameter 'isWalking' must be true or false", "length of state 'A' must be a number of seconds",
          "'Images/none' has no picture file", "unknown component type 'NoSuch'",
          "AnimProbe has no method 'nothing'", "has no component for AnimProbe.hit",
          "a key must be [time, value]", "no track 'wobble'", "a state has no 'colour'",
          "a state needs a name", "a transition needs 'to'"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    for (const char* expected : {"default state 'Missing' does not exist", "transition to unknown state 'B'",
                                 "tests unknown parameter 'isFlying'"})
        EXPECT_TRUE(log.contains(expected)) << expected;
    // Still usable: the first state plays as an instant pass, and nothing crashes.
    auto* anim = thing->getComponent<Animator>();
    // State A has a rejected length, a frame without a picture and events that cannot be called;
    // playing it must still get through the step and a full frame.
    anim->play("A");
    anim->advance(0.1f);
    frame();
    EXPECT_TRUE(log.contains("finds no such component method"));
}

}  // namespace
