#pragma once
// The small enumerations of the market: who walks in, where a waypoint leads, how far a visit has got,
// how full the stall is, which speech list a customer draws from, what an icon bubble shows and which
// slogan list runs.

namespace game {

enum class RoleType : int { customer = 0, passer = 1, thief = 2 };

enum class RolePosType : int {
    None = 0,
    Start = 1,
    Center = 2,
    PickTop = 3,
    PickBottom = 4,
    Cashier = 5,
    end = 6
};

enum class RoleStatu : int {
    none = 0,
    goingPick = 1,
    firstPicked = 2,
    goingPay = 3,
    waitingPay = 4,
    paying = 5,
    paied = 6,
    end = 7,
};

enum class AllShelfStatu : int { Full = 0, Few = 1, Empty = 2 };

enum class DialogTipType : int { Start = 0, FirstPick = 1, LeavePick = 2, Cashier = 3 };

enum class IconType : int { cash = 0, crop = 1 };

enum class SloganType : int { normal = 0, drawCash = 1 };

}  // namespace game
