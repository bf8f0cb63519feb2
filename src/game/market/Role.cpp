/*
 * Builds the record of one visit and moves its waypoints one by one from the front of walkPosList
 * into nextRolePos, the first already in the constructor.
 */
#include "game/market/Role.h"

#include <utility>

namespace game {

Role::Role(std::string roleId, RoleType roleType, int roleNum, bool isCall, std::string firstDialogTip,
           int pickWeight, std::deque<RolePosition> walkPosList)
    : roleId(std::move(roleId)),
      roleType(roleType),
      walkPosList(std::move(walkPosList)),
      pickWeight(pickWeight),
      totalWeight(pickWeight),
      roleNum(roleNum),
      isCall(isCall),
      firstDialogTip(std::move(firstDialogTip)) {
    popNextPosition();
}

bool Role::popNextPosition() {
    if (walkPosList.empty()) {
        // A default target replaces the waypoint already reached, so nothing stale is left.
        nextRolePos = RolePosition{};
        return false;
    }
    nextRolePos = std::move(walkPosList.front());
    walkPosList.pop_front();
    return true;
}

}  // namespace game
