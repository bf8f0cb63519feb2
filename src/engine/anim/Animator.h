#pragma once
// A small state machine of named animation states on a node (the roles' walk and pick figures, the
// toast's show-and-fade, the login background). Boolean parameters drive the transitions, which are
// checked every frame before time moves on; clip events call methods of components on the same node
// exactly once each time a pass crosses them, also when one long frame jumps past several.
//
// Enabling the node starts the default state with the parameters at their prefab values, the way a
// pooled figure comes back fresh.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorState.h"
#include "engine/anim/AnimatorTransition.h"
#include "engine/scene/Component.h"
#include "engine/ui/FrameTimer.h"

namespace engine {

template <class T>
class Reflect;

// The boolean parameters with their values as the prefab writes them: {"isWalking": false}.
struct AnimatorParameters {
    std::vector<std::pair<std::string, bool>> values;
};

class Animator : public Component {
  public:
    // Restarts the state at the normalised time (0..1 of one pass); unknown names are logged.
    void play(std::string_view state, float normalizedTime = 0.f);
    // Name of the state playing now; empty before the first one starts.
    const std::string& currentState() const;
    bool hasState(std::string_view state) const;
    const AnimatorState* state(std::string_view name) const;
    const std::vector<AnimatorState>& states() const { return states_; }
    // Passes played in the current state: a loop counts up past 1, a single pass stops at 1.
    float normalizedTime() const;
    float stateTime() const { return time_; }
    // A single pass that has reached its end.
    bool finished() const;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    float speed() const { return speed_; }
    void setSpeed(float speed);
    // Called after each clip event's method with the event's "Component.method" text.
    void addEventListener(std::function<void(const std::string&)> listener);

    // One frame: transitions, then deltaTime of play. update() calls it with the frame's delta.
    void advance(float deltaTime);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(Reflect<Animator>& r);

  private:
    int indexOf(std::string_view state) const;
    void enter(int index, float normalizedTime);
    bool evaluateTransitions();
    // Fires the events of the current state in (from, to], or [from, to] at the start of a pass.
    // False when an event changed the state or destroyed the animator.
    bool fireEvents(float from, float to, bool includeStart);
    void invokeEvent(ClipEvent& event);
    void applyPose();
    void resetParameters();

    std::string defaultState_;
    AnimatorParameters parameterDefaults_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    float speed_ = 1.f;

    std::vector<std::pair<std::string, bool>> parameters_;
    int current_ = -1;
    float time_ = 0;      // seconds in the state, all passes
    float passTime_ = 0;  // seconds into the current pass
    bool atPassStart_ = false;
    std::uint64_t generation_ = 0;  // bumps on every state entry, so events notice a change
    Vec3 appliedOffset_{0, 0, 0};
    SpritePtr shownFrame_;
    std::vector<std::function<void(const std::string&)>> eventListeners_;
    FrameTimer timer_;
};

}  // namespace engine
