/*
 * Filters and sorts its keys once, on construction, so that sampling can binary-search for the two
 * neighbours of a time and blend between them.
 */
#include "engine/anim/KeyframeTrack.h"

#include <algorithm>

namespace engine {

KeyframeTrack::KeyframeTrack(std::vector<Keyframe> keys) {
    for (auto& k : keys)
        if (std::isfinite(k.time) && std::isfinite(k.value.x) && std::isfinite(k.value.y)) keys_.push_back(k);
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Vec2 KeyframeTrack::evaluate(float time) const {
    if (keys_.empty()) return {0, 0};
    // Written as a negation so that a NaN time also lands on the first key.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The returns above leave a time strictly between the first and last key, so both next and
    // prev exist. Keys at 0 and 2 sampled at 0.5 give t = 0.25.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    float t = span > 0.f ? (time - prev->time) / span : 1.f;
    return {lerp(prev->value.x, next->value.x, t), lerp(prev->value.y, next->value.y, t)};
}

}  // namespace engine
