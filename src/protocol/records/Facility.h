#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// A variant of a facility kind, field or shelf. Shared: the configuration's groups own it, lookups hand it
// out and mark it.
struct Facility {
    static constexpr std::string_view recordName = "Facility";

    int id = 0;  // The variant's index within its group.
    std::string name;
    int unlock_satisfaction = 0;
    float unlock_money = 0;
    float gain_red_packet = 0;  // Red-packet yuan granted on unlocking.
    int gain_satisfaction = 0;  // Satisfaction granted on unlocking.
    float gain_money = 0;       // Carried in the data; the client does not read it.
    int gain_value = 0;         // The variant's effect, in a unit that depends on the kind; 0 or less: none.
    int type_index = 0;         // The kind as a PropType value; the configuration's lookups write it.
    bool isSelected = false;    // Selected in the build menu.
    bool unlocked = false;      // Unlocked by the player; written by GameConfig::getStatuFacility.
    bool isUsing = false;       // The variant in use; written by GameConfig::getStatuFacility.

    // Cheaper unlocks first: by satisfaction, then by money; 0 when both are equal.
    int CompareTo(const Facility& other) const;

    // "Images/facilities/{kind}_goods_{id + 1}". All six fields share the "field" pictures and all shelves
    // the "shelve" pictures.
    std::string spritePath() const;
};

using FacilityPtr = std::shared_ptr<Facility>;

void to_json(Json& j, const Facility& record);
void from_json(const Json& j, Facility& record);

}  // namespace protocol
