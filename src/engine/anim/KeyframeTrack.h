#pragma once
// A value over the time of one animation pass: keys at times, straight lines between them, the
// first and last key held before and after. Values are 2-D so one type serves alpha and scale
// (x only) as well as position offsets.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Keyframe {
    float time = 0;
    Vec2 value;
};

class KeyframeTrack {
  public:
    KeyframeTrack() = default;
    // Keys are sorted by time; keys with a time or value that is not finite are dropped.
    explicit KeyframeTrack(std::vector<Keyframe> keys);

    bool empty() const { return keys_.empty(); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    Vec2 evaluate(float time) const;

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
