#pragma once
// One visit of a walking figure. The record lives for the visit; the figure object is pooled.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "game/market/MarketEnums.h"
#include "game/market/RolePosition.h"

namespace game {

class Role {
  public:
    Role(std::string roleId, RoleType roleType, int roleNum, bool isCall, std::string firstDialogTip,
         int pickWeight, std::deque<RolePosition> walkPosList);

    std::string roleId;
    RoleType roleType = RoleType::customer;
    std::deque<RolePosition> walkPosList;  // the waypoints after the current one
    std::vector<int> crops;                // picked so far, in picking order
    std::vector<int> loot;                 // a thief's steals the server took, not yet asked back
    RolePosition nextRolePos;
    engine::Ref<engine::Node> roleTrans;
    engine::Ref<engine::Node> roleTailTrans;
    engine::Ref<engine::Node> followTrans;
    int pickWeight = 0;
    int totalWeight = 0;
    int roleNum = 1;
    bool isCall = false;
    bool callNext = false;
    std::string firstDialogTip;
    RoleStatu statu = RoleStatu::none;

    // Takes the next waypoint out of the list as the current target; false when none is left.
    bool popNextPosition();

    bool operator==(const Role& other) const { return roleId == other.roleId; }
};

}  // namespace game
