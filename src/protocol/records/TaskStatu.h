#pragma once

namespace protocol {

// `UpToStandard`: the target is met and the reward may be claimed; `Finished`: claimed.
enum class TaskStatu : int {
    UnToStandard = 0,
    UpToStandard = 1,
    Finished = 2,
};

}  // namespace protocol
