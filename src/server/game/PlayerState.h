#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "server/game/Content.h"

namespace server {

inline constexpr int kFacilityKinds = 7;
inline constexpr int kFieldCount = 6;
inline constexpr int kShelfCount = 5;
inline constexpr int kShelfSlots = 8;
inline constexpr int kCropTypeIndex = 18;

// Field states as the wire numbers them.
enum class Plant : int { Harvest = 0, Growing = 1, Riped = 2, RipedBird = 3 };

struct BuildState {
    int unlockMax = -1;
    int use = -1;
};

struct FieldState {
    BuildState build;
    int cropIndex = 0;
    int status = 0;
    std::int64_t plantTime = 0;
    bool ripeSoon = false;  // a paid mature-at-once covers this planting
};

struct ShelfState {
    BuildState build;
    std::array<int, kShelfSlots> crops{-1, -1, -1, -1, -1, -1, -1, -1};
};

// Per crop id: jin in each place a crop can be, so that every jin harvested is accounted for.
using CropCounts = std::map<int, int>;

// Everything the server keeps about one player. Stored whole as one JSON text per player; balances are
// in hundredths (see Cents).
struct PlayerState {
    std::int64_t mid = 0;
    std::string nick;
    std::string image;
    int role = 1;
    int levelHundredths = 100;
    Cents money = 0;
    Cents redPacket = 0;
    Cents yuanbao = 0;
    Cents inviteBalance = 0;  // invitation earnings not yet cashed out
    Cents inviteEarned = 0;
    int satisfaction = 0;
    std::string inviteCode;
    std::int64_t inviteMid = 0;
    bool firstLoginShown = false;
    bool tutorial = true;        // until the first harvest: the tutorial crop ripens at once
    bool tutorialStart = false;  // started as a new player of the tutorial (offered its cashier first)
    bool activated = false;      // watched a first video (an invitee then earns its inviter a reward)
    Cents earnedForInviter = 0;
    std::string channel;
    std::int64_t createdMs = 0;
    std::int64_t lastActiveMs = 0;
    // The longest pause between two requests since the last automatic sale: the time the stall ran
    // by itself, whatever other requests the client sends first on its return.
    std::int64_t awayMs = 0;

    std::array<BuildState, kFacilityKinds> facility{};
    std::array<FieldState, kFieldCount> field{};
    std::array<ShelfState, kShelfCount> shelf{};
    BuildState crop;

    CropCounts warehouse;
    CropCounts picked;  // taken by customers, not yet paid
    CropCounts stolen;  // taken by thieves, not yet returned
    CropCounts harvested;
    CropCounts paid;
    CropCounts autoSold;

    // Day number (local calendar) the daily counters belong to.
    std::int64_t day = 0;
    int callsToday = 0;
    int autoCashToday = 0;
    int ripeSoonToday = 0;
    std::map<int, int> dailyProgress;           // by task type
    std::map<int, std::int64_t> totalProgress;  // by task type, achievements
    std::set<std::string> claimed;              // achievement ids and daily ids (the latter cleared each day)
    std::set<std::string> videoPaidTasks;

    int totalCustomer = 0;
    int totalCallCustomer = 0;
    int totalAd = 0;
    std::int64_t totalMoney = 0;
    int totalLoginDay = 0;
    std::int64_t lastLoginDay = -1;

    Cents pendingAutoSale = 0;
    Cents pendingUnlockReward = 0;
    std::set<int> redPacketTiersPaid;
    bool firstWithdrawDone = false;

    BuildState& status(int typeIndex);
    const BuildState& status(int typeIndex) const;
};

std::string writeState(const PlayerState& state);
// Throws std::invalid_argument for a stored text that is not a player state.
PlayerState readState(const std::string& text);

}  // namespace server
