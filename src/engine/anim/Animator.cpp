/*
 * Turns prefab JSON into animator states, transitions and clip events, then plays them on a node.
 * The codecs report bad input through the context and keep what they can, awake() logs names that
 * do not resolve, and onEnable() copies the parameter defaults and enters the start state. From
 * then on update() feeds advance(), which tries the transitions, moves the clock, fires the events
 * crossed and applies the pose. play() and transitions both go through enter(), which bumps
 * generation_; event code compares that counter to notice that the state changed under it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

// --- prefab readers ----------------------------------------------------------------------------

template <>
struct FieldCodec<AnimatorParameters> {
    static void read(const nlohmann::json& v, AnimatorParameters& out, InstantiateContext& ctx,
                     const std::string& f) {
        // A value that is not an object leaves the previous list untouched, because the clear
        // comes after this check. Past it, a bad entry is dropped on its own and the rest are
        // kept.
        if (!v.is_object()) return detail::typeError(ctx, f, "an object of boolean parameters", v);
        out.values.clear();
        for (auto& [name, value] : v.items()) {
            if (!value.is_boolean()) {
                ctx.error("field '" + f + "': parameter '" + name + "' must be true or false");
                continue;
            }
            out.values.emplace_back(name, value.get<bool>());
        }
    }
};

namespace {

// Reads keys of one time plus valueCount numbers, where valueCount is 1 or 2. With 2, [0.5, 10,
// 20] becomes time 0.5 and value (10, 20); with 1, [0.5, 0.3] becomes x = 0.3 and y = 0. Bad keys
// are reported and skipped one by one, and a value that is not a list yields an empty track, which
// applyPose() treats as no track.
KeyframeTrack readTrack(const nlohmann::json& v, int valueCount, InstantiateContext& ctx,
                        const std::string& f) {
    std::vector<Keyframe> keys;
    if (!v.is_array()) {
        detail::typeError(ctx, f, "a list of [time, value] keys", v);
        return {};
    }
    for (auto& key : v) {
        bool ok = key.is_array() && key.size() == static_cast<std::size_t>(1 + valueCount);
        for (std::size_t i = 0; ok && i < key.size(); ++i) ok = key[i].is_number();
        if (!ok) {
            ctx.error("field '" + f + "': a key must be [time" +
                      std::string(valueCount == 2 ? ", x, y" : ", value") + "], got " + key.dump());
            continue;
        }
        Keyframe k{key[0].get<float>(), {key[1].get<float>(), valueCount == 2 ? key[2].get<float>() : 0.f}};
        // Being a JSON number is not enough: one too large for a float can turn infinite in the
        // conversion above and would then spoil the evaluated pose.
        if (!std::isfinite(k.time) || !std::isfinite(k.value.x) || !std::isfinite(k.value.y)) {
            ctx.error("field '" + f + "': key " + key.dump() + " is not finite");
            continue;
        }
        keys.push_back(k);
    }
    return KeyframeTrack(std::move(keys));
}

}  // namespace

template <>
struct FieldCodec<ClipEvent> {
    // Fills the event from its text and checks the names against the registry at load time. The
    // actual target is looked up later by invokeEvent(), so an error here leaves the event in
    // place with whatever was filled so far.
    static void read(const nlohmann::json& v, ClipEvent& out, InstantiateContext& ctx, const std::string& f) {
        if (!v.is_object() || !v.contains("call") || !v["call"].is_string())
            return detail::typeError(ctx, f, "{\"time\": seconds, \"call\": \"Component.method\"}", v);
        if (v.contains("time")) FieldCodec<float>::read(v["time"], out.time, ctx, f + ".time");
        out.call = v["call"].get<std::string>();
        // Methods take their argument as a string, so any other JSON value is passed as its JSON
        // text: 3 becomes "3" and true becomes "true".
        if (v.contains("arg"))
            out.argument = v["arg"].is_string() ? v["arg"].get<std::string>() : v["arg"].dump();
        // The split is at the first dot, so "A.b.c" means component "A" and method "b.c".
        auto dot = out.call.find('.');
        if (dot == std::string::npos)
            return ctx.error("field '" + f + "': '" + out.call + "' is not Component.method");
        out.component = out.call.substr(0, dot);
        out.method = out.call.substr(dot + 1);
        const ComponentType* type = ComponentRegistry::global().find(out.component);
        if (!type) return ctx.error("field '" + f + "': unknown component type '" + out.component + "'");
        if (type->methods.find(out.method) == type->methods.end())
            return ctx.error("field '" + f + "': " + out.component + " has no method '" + out.method + "'");
        // The target must sit on the animator's node; check once the whole prefab exists.
        Node* owner = ctx.currentNode();
        std::type_index wanted = type->type;
        // The deferred check runs after this function has returned, so it holds copies of the text
        // and type. The context is captured by reference and must still exist when the check runs.
        std::string call = out.call;
        ctx.defer([&ctx, owner, wanted, call, f] {
            if (!owner) return;
            // The comparison is on the exact dynamic type, so a component of a derived class does
            // not count. invokeEvent() matches the same way.
            for (auto& c : owner->components())
                if (std::type_index(typeid(*c)) == wanted) return;
            ctx.error("field '" + f + "': node " + owner->name() + " has no component for " + call);
        });
    }
};

template <>
struct FieldCodec<AnimatorState> {
    // Keys that are absent keep the defaults of AnimatorState. The checks that relate fields to
    // each other wait until the loop is done, since the result must not depend on the order in
    // which keys arrive.
    static void read(const nlohmann::json& v, AnimatorState& out, InstantiateContext& ctx,
                     const std::string& f) {
        if (!v.is_object()) return detail::typeError(ctx, f, "a state object", v);
        for (auto& [key, value] : v.items()) {
            std::string field = f + "." + key;
            if (key == "name")
                FieldCodec<std::string>::read(value, out.name, ctx, field);
            else if (key == "length")
                FieldCodec<float>::read(value, out.length, ctx, field);
            else if (key == "loop")
                FieldCodec<bool>::read(value, out.loop, ctx, field);
            else if (key == "speed")
                FieldCodec<float>::read(value, out.speed, ctx, field);
            else if (key == "frames")
                FieldCodec<std::vector<SpritePtr>>::read(value, out.frames, ctx, field);
            else if (key == "fps")
                FieldCodec<float>::read(value, out.fps, ctx, field);
            else if (key == "events")
                FieldCodec<std::vector<ClipEvent>>::read(value, out.events, ctx, field);
            else if (key == "tracks" && value.is_object()) {
                for (auto& [track, keys] : value.items()) {
                    if (track == "alpha")
                        out.alpha = readTrack(keys, 1, ctx, field + ".alpha");
                    else if (track == "scale")
                        out.scale = readTrack(keys, 1, ctx, field + ".scale");
                    else if (track == "position")
                        out.position = readTrack(keys, 2, ctx, field + ".position");
                    else
                        ctx.error("field '" + field + "': no track '" + track + "' (alpha, scale, position)");
                }
            } else {
                ctx.error("field '" + f + "': a state has no '" + key + "'");
            }
        }
        if (out.name.empty()) ctx.error("field '" + f + "': a state needs a name");
        // The length has to be settled before the events are checked: they are clamped to it, and
        // std::clamp needs an upper bound that is not below the lower one. Zero is allowed and
        // makes an instant state.
        if (!std::isfinite(out.length) || out.length < 0.f) {
            ctx.error("field '" + f + "': length of state '" + out.name +
                      "' must be a number of seconds >= 0");
            out.length = 0.f;
        }
        // These two are corrected without a message. An fps of 0 makes applyPose() spread the
        // frames over the length.
        if (!std::isfinite(out.speed)) out.speed = 1.f;
        if (!std::isfinite(out.fps) || out.fps < 0.f) out.fps = 0.f;
        for (auto& e : out.events)
            if (e.time < 0.f || e.time > out.length) {
                ctx.error("field '" + f + "': event " + e.call + " at " + std::to_string(e.time) +
                          " s lies outside the state's length");
                // With a length of 2, an event at 2.5 moves to 2 and fires as the pass ends
                // instead of being lost.
                e.time = std::clamp(e.time, 0.f, out.length);
            }
    }
};

template <>
struct FieldCodec<AnimatorTransition> {
    static void read(const nlohmann::json& v, AnimatorTransition& out, InstantiateContext& ctx,
                     const std::string& f) {
        if (!v.is_object()) return detail::typeError(ctx, f, "a transition object", v);
        for (auto& [key, value] : v.items()) {
            if (key == "from") {
                FieldCodec<std::string>::read(value, out.from, ctx, f + ".from");
            } else if (key == "to") {
                FieldCodec<std::string>::read(value, out.to, ctx, f + ".to");
            } else if (key == "exitTime") {
                // Starting at 1 means that a read which stores nothing leaves an exit time of one
                // full pass. Without the key, exitTime stays unset and evaluateTransitions() makes
                // no time check.
                float t = 1.f;
                FieldCodec<float>::read(value, t, ctx, f + ".exitTime");
                out.exitTime = t;
            } else if (key == "when") {
                // Conditions have the same shape as the parameter defaults, so the same codec
                // reads them and applies the same boolean check.
                AnimatorParameters conditions;
                FieldCodec<AnimatorParameters>::read(value, conditions, ctx, f + ".when");
                out.when = std::move(conditions.values);
            } else {
                ctx.error("field '" + f + "': a transition has no '" + key + "'");
            }
        }
        if (out.to.empty()) ctx.error("field '" + f + "': a transition needs 'to'");
    }
};

// Binds the prefab keys to the fields. Note that "parameters" fills the defaults and not the live
// values, which onEnable() copies from them.
void Animator::reflect(Reflect<Animator>& r) {
    r.field("defaultState", &Animator::defaultState_)
        .field("parameters", &Animator::parameterDefaults_)
        .field("states", &Animator::states_)
        .field("transitions", &Animator::transitions_)
        .field("speed", &Animator::speed_);
}

// --- set-up -------------------------------------------------------------------------------------

void Animator::awake() {
    // These checks log and change nothing in the transitions. At run time a transition with an
    // unknown target is skipped, and an unknown parameter reads as false, so a condition that
    // expects false counts as met.
    auto where = [&] { return node().path(); };
    for (auto& t : transitions_) {
        if (t.from != AnimatorTransition::kAnyState && indexOf(t.from) < 0)
            logError(fmt::format("Animator on {}: transition from unknown state '{}'", where(), t.from));
        if (indexOf(t.to) < 0)
            logError(fmt::format("Animator on {}: transition to unknown state '{}'", where(), t.to));
        for (auto& [name, value] : t.when)
            if (!std::any_of(parameterDefaults_.values.begin(), parameterDefaults_.values.end(),
                             [&, &name = name](auto& p) { return p.first == name; }))
                logError(fmt::format("Animator on {}: transition to '{}' tests unknown parameter '{}'",
                                     where(), t.to, name));
    }
    // An empty default is fine, since onEnable() then picks the first state. With a wrong name
    // nothing plays until play() is called, because transitions need a current state to start
    // from.
    if (!defaultState_.empty() && indexOf(defaultState_) < 0)
        logError(fmt::format("Animator on {}: default state '{}' does not exist", where(), defaultState_));
    if (!std::isfinite(speed_)) speed_ = 1.f;
}

// Copies the defaults, so setBool() never alters them. The live list is empty until the first
// enable.
void Animator::resetParameters() {
    parameters_ = parameterDefaults_.values;
}

void Animator::onEnable() {
    timer_.reset(scene());
    resetParameters();
    // The first state stands in only when no default was named; a named one that is missing is not
    // replaced.
    int start = indexOf(defaultState_);
    if (start < 0 && defaultState_.empty() && !states_.empty()) start = 0;
    // Clears the state left from an earlier enable, so that it does not go on playing when there
    // is nothing to start.
    current_ = -1;
    if (start >= 0) enter(start, 0.f);
}

void Animator::onDisable() {
    // Leave the node where the game put it, without the offset this animator added.
    if (appliedOffset_ != Vec3{0, 0, 0}) {
        // Subtracting keeps moves made by others. A node at 100 with an offset of 10 stands at
        // 110; if the game shifts it to 115, disabling leaves it at 105.
        node().setLocalPosition(node().localPosition() - appliedOffset_);
        // Must be cleared with the move above, or the next applyPose() would subtract the same
        // offset again.
        appliedOffset_ = {0, 0, 0};
    }
}

// Returns -1 for no match, the same value current_ uses for no state. With duplicate names the
// first one wins.
int Animator::indexOf(std::string_view state) const {
    if (state.empty()) return -1;  // an unnamed state (already reported) cannot be reached
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state) return static_cast<int>(i);
    return -1;
}

bool Animator::hasState(std::string_view state) const {
    return indexOf(state) >= 0;
}

const AnimatorState* Animator::state(std::string_view name) const {
    int i = indexOf(name);
    // Points into states_ and is not a copy, so it must not outlive the animator or a change to
    // that list.
    return i < 0 ? nullptr : &states_[static_cast<std::size_t>(i)];
}

const std::string& Animator::currentState() const {
    // The function returns a reference, so the answer for no state needs a string that outlives
    // the call.
    static const std::string none;
    return current_ < 0 ? none : states_[static_cast<std::size_t>(current_)].name;
}

// Also the clock for exit times. With a length of 2 and 5 seconds played, a loop gives 2.5 and a
// single pass gives 1.
float Animator::normalizedTime() const {
    if (current_ < 0) return 0.f;
    const AnimatorState& s = states_[static_cast<std::size_t>(current_)];
    // Avoids dividing by zero and counts an instant state as played through, so an exit time of up
    // to 1 is met at once.
    if (s.length <= 0.f) return 1.f;
    float n = time_ / s.length;
    return s.loop ? n : std::min(n, 1.f);
}

bool Animator::finished() const {
    if (current_ < 0) return false;
    const AnimatorState& s = states_[static_cast<std::size_t>(current_)];
    // A loop never finishes, while an instant state without loop is finished as soon as it is
    // entered.
    return !s.loop && time_ >= s.length;
}

// --- parameters ---------------------------------------------------------------------------------

void Animator::setBool(std::string_view name, bool value) {
    // Sets existing parameters and never adds one. Before the first enable the list is empty, so a
    // call that early just logs the warning, and onEnable() would overwrite the values anyway.
    for (auto& [key, v] : parameters_)
        if (key == name) {
            v = value;
            return;
        }
    logWarn(fmt::format("Animator on {}: parameter '{}' does not exist", node().path(), name));
}

bool Animator::getBool(std::string_view name) const {
    for (auto& [key, v] : parameters_)
        if (key == name) return v;
    // An unknown name reads as false without a message.
    return false;
}

// Looks at the defaults as well, so it gives the right answer before the first enable has filled
// the live list.
bool Animator::hasParameter(std::string_view name) const {
    return std::any_of(parameters_.begin(), parameters_.end(), [&](auto& p) { return p.first == name; }) ||
           std::any_of(parameterDefaults_.values.begin(), parameterDefaults_.values.end(),
                       [&](auto& p) { return p.first == name; });
}

// A refused speed leaves the old one in force. Zero or a negative speed stops the clock in
// advance(), but transitions are still tested.
void Animator::setSpeed(float speed) {
    if (!std::isfinite(speed)) {
        logError(fmt::format("Animator on {}: speed {} refused", node().path(), speed));
        return;
    }
    speed_ = speed;
}

void Animator::addEventListener(std::function<void(const std::string&)> listener) {
    // Calling an empty std::function throws, so empty ones are kept out of the list here.
    if (listener) eventListeners_.push_back(std::move(listener));
}

// --- playing ------------------------------------------------------------------------------------

void Animator::play(std::string_view stateName, float normalizedTime) {
    // Goes straight to the state without looking at transitions or their conditions, and restarts
    // it if it is already playing.
    int index = indexOf(stateName);
    if (index < 0) {
        logError(fmt::format("Animator on {}: no state '{}' to play", node().path(), stateName));
        return;
    }
    // NaN would slip through the std::max in enter() and end up in the clock.
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.f;
    enter(index, normalizedTime);
}

// The single way into a state; index must be valid. It shows the first pose but fires no events,
// leaving those at the starting point to the next advance(). For a loop of length 2 entered at
// 1.25, time_ becomes 2.5 and passTime_ 0.5.
void Animator::enter(int index, float normalizedTime) {
    // Tells a fireEvents() call further up the stack that its state has been left, even when the
    // same state is restarted.
    ++generation_;
    current_ = index;
    const AnimatorState& s = states_[static_cast<std::size_t>(index)];
    float n = std::max(normalizedTime, 0.f);
    if (!s.loop) n = std::min(n, 1.f);
    time_ = n * s.length;
    passTime_ = s.loop && s.length > 0.f ? std::fmod(time_, s.length) : time_;
    // Makes the next event range include its start; otherwise an event at time 0 would never fire.
    atPassStart_ = true;
    applyPose();
}

// Takes the first transition in list order that passes all tests, and at most one per call. One
// without exit time or conditions passes immediately.
bool Animator::evaluateTransitions() {
    if (current_ < 0) return false;
    const std::string& now = states_[static_cast<std::size_t>(current_)].name;
    for (auto& t : transitions_) {
        bool fromAny = t.from == AnimatorTransition::kAnyState;
        if (!fromAny && t.from != now) continue;
        if (fromAny && t.to == now) continue;  // "Any" never restarts the state already playing
        // This is a threshold and not a moment: once passed it stays met. In a loop an exit time
        // of 2.5 waits for two and a half passes.
        if (t.exitTime && normalizedTime() < *t.exitTime) continue;
        bool met = std::all_of(t.when.begin(), t.when.end(), [&](const std::pair<std::string, bool>& c) {
            return getBool(c.first) == c.second;
        });
        if (!met) continue;
        int target = indexOf(t.to);
        if (target < 0) continue;
        enter(target, 0.f);
        return true;
    }
    return false;
}

void Animator::update() {
    advance(timer_.tick(scene()));
}

void Animator::advance(float deltaTime) {
    // A bad delta counts as zero and does not skip the frame, so transitions and start events
    // still run.
    if (!std::isfinite(deltaTime) || deltaTime < 0.f) deltaTime = 0.f;
    evaluateTransitions();
    if (current_ < 0) return;
    // Must be read after the transitions, which may have changed current_. A state entered there
    // receives the whole delta of this frame.
    const AnimatorState& s = states_[static_cast<std::size_t>(current_)];
    float dt = deltaTime * speed_ * s.speed;
    if (!(dt > 0.f)) dt = 0.f;  // playing backwards is not supported; NaN stops

    if (s.length <= 0.f) {
        // An instant state: one pass the moment it starts.
        if (atPassStart_) {
            atPassStart_ = false;
            // False means that the state changed, the animator was switched off or it no longer
            // exists. No member may be touched after that, and a new state has already applied its
            // own pose in enter().
            if (!fireEvents(0.f, 0.f, true)) return;
        }
        applyPose();
        return;
    }
    if (!s.loop) {
        // With length 1, time 0.9 and a step of 0.3, this frame covers (0.9, 1]. The next covers
        // (1, 1], which is empty, so an event at the end does not repeat.
        float to = std::min(time_ + dt, s.length);
        bool start = atPassStart_;
        if (dt > 0.f || start) {
            atPassStart_ = false;
            float from = time_;
            // The clock moves before the events fire, so their methods read the new time, and a
            // play() called from one is not overwritten afterwards.
            time_ = passTime_ = to;
            if (!fireEvents(from, to, start)) return;
        }
        applyPose();
        return;
    }
    // Looping: every pass crossed fires its events, however long the frame was.
    float remaining = dt;
    int passes = 0;
    while (true) {
        bool start = atPassStart_;
        atPassStart_ = false;
        float from = passTime_;
        // Example with length 1, passTime_ 0.8 and a step of 1.5: the loop fires (0.8, 1], then
        // [0, 1], then [0, 0.3]. A step landing exactly on the end goes round once more with
        // nothing remaining and fires the events at 0 in the same frame.
        if (passTime_ + remaining < s.length) {
            passTime_ += remaining;
            time_ += remaining;
            if ((remaining > 0.f || start) && !fireEvents(from, passTime_, start)) return;
            break;
        }
        float toEnd = s.length - passTime_;
        time_ += toEnd;
        remaining -= toEnd;
        passTime_ = s.length;
        if (!fireEvents(from, s.length, start)) return;
        passTime_ = 0.f;
        // Opens the next pass with a closed range, so that events at time 0 fire again on each
        // round.
        atPassStart_ = true;
        if (++passes > 1000) {
            // A pathological frame (a tiny length, a huge delta): drop the rest instead of freezing.
            logWarn(fmt::format("Animator on {}: state '{}' skipped {} s of passes", node().path(), s.name,
                                remaining));
            break;
        }
    }
    applyPose();
}

// Walks the events in list order. After each call it checks whether going on still makes sense,
// and drops the remaining events if not.
bool Animator::fireEvents(float from, float to, bool includeStart) {
    std::uint64_t generation = generation_;
    Ref<Animator> self(this);
    // Index loop: the state list is not changed by events, but the current state may be.
    std::size_t stateIndex = static_cast<std::size_t>(current_);
    for (std::size_t i = 0; i < states_[stateIndex].events.size(); ++i) {
        ClipEvent& e = states_[stateIndex].events[i];
        bool inside = (includeStart ? e.time >= from : e.time > from) && e.time <= to;
        if (!inside) continue;
        invokeEvent(e);
        // The handle is tested first because the other two conditions read members, which must not
        // happen once the animator is gone.
        if (!self || !isActiveAndEnabled() || generation != generation_) return false;
    }
    return true;
}

// Finds the component and method once and caches both in the event, looking again when the target
// has gone. A missing target is logged once per event, and listeners are called even then.
void Animator::invokeEvent(ClipEvent& e) {
    if (!e.target || !e.invoke) {
        e.target.reset();
        e.invoke = nullptr;
        const ComponentType* type = ComponentRegistry::global().find(e.component);
        // The empty iterator just gives both branches one type. It is never compared, since the
        // next line tests type first.
        auto method = type ? type->methods.find(e.method) : decltype(type->methods.end()){};
        if (type && method != type->methods.end()) {
            for (auto& c : node().components())
                if (c->alive() && std::type_index(typeid(*c)) == type->type) {
                    e.target = Ref<Component>(c.get());
                    e.invoke = method->second;
                    break;
                }
        }
        if (!e.target) {
            if (!e.reportedMissing)
                logError(
                    fmt::format("Animator on {}: clip event {} finds no such component method on the node",
                                node().path(), e.call));
            e.reportedMissing = true;
        }
    }
    // The listeners get this copy, so the text does not depend on what the method does to the
    // event.
    std::string call = e.call;
    if (Component* target = e.target.get()) {
        // An exception from the method is reported to the scene and does not keep the listeners
        // from being called.
        try {
            e.invoke(*target, e.argument);
        } catch (const std::exception& ex) {
            scene().reportError(fmt::format("clip event {} of Animator on {}", call, node().path()), &ex);
        }
    }
    // A listener may add another one, which could reallocate the vector during the loop. With the
    // copy, the new one is first called for the next event.
    auto listeners = eventListeners_;
    for (auto& listener : listeners) listener(call);
}

// Samples the current state at passTime_. A state without an alpha or scale track leaves those as
// they were, while a missing position track takes the offset back to zero.
void Animator::applyPose() {
    if (current_ < 0) return;
    const AnimatorState& s = states_[static_cast<std::size_t>(current_)];
    float local = passTime_;

    if (!s.frames.empty()) {
        // With no rate given, 4 frames over 2 seconds play at 2 per second.
        float fps =
            s.fps > 0.f ? s.fps : (s.length > 0.f ? static_cast<float>(s.frames.size()) / s.length : 0.f);
        auto count = static_cast<long>(s.frames.size());
        // The small addition absorbs rounding: a product of 2.99999 that should be 3 shows frame 3
        // and not frame 2.
        long frame = fps > 0.f ? static_cast<long>(std::floor(local * fps + 1e-4f)) : 0;
        // At the end of a pass the index can equal the count. With 4 frames, index 4 wraps to 0 in
        // a loop and stays on 3 in a single pass.
        frame = s.loop ? frame % count : std::min(frame, count - 1);
        const SpritePtr& sprite = s.frames[static_cast<std::size_t>(std::max(frame, 0L))];
        if (sprite && sprite != shownFrame_)
            if (auto* image = node().getComponent<Image>()) {
                image->setSprite(sprite);
                // Recorded only when an Image took the sprite, so an Image added later still
                // receives it.
                shownFrame_ = sprite;
            }
    }
    if (!s.alpha.empty()) {
        float alpha = s.alpha.evaluate(local).x;
        if (auto* group = node().getComponent<CanvasGroup>())
            group->setAlpha(alpha);
        else
            for (auto* graphic : node().getComponents<Graphic>()) graphic->setAlpha(alpha);
    }
    if (!s.scale.empty()) {
        float scale = s.scale.evaluate(local).x;
        node().setLocalScale({scale, scale, scale});
    }
    // Starts at zero so that entering a state without a position track removes the previous
    // offset. With a node at 110, an old offset of 10 and a new one of 15, the node moves to 115.
    Vec3 offset{0, 0, 0};
    if (!s.position.empty()) offset = Vec3{s.position.evaluate(local), 0};
    if (offset != appliedOffset_) {
        // Relative to wherever the game has put the node since the last frame.
        node().setLocalPosition(node().localPosition() - appliedOffset_ + offset);
        appliedOffset_ = offset;
    }
}

}  // namespace engine
