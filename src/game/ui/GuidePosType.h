#pragma once
// The tutorial's steps, in the order a new player goes through them.
namespace game {

enum class GuidePosType {
    none = 0,
    plating = 1,
    riped = 2,
    shelf = 3,
    street = 4,
    unlockGuide = 5,
    unlockAlert = 6,
    pay = 7,
    firstRedpacket = 8,
    callCustomer = 9,
    callMoreCustomer = 10,
    over = 11,
};

constexpr int guidePosTypeCount = 12;

}  // namespace game
