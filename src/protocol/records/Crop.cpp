/*
 * Converts crop kinds to and from JSON, builds them from explicit values and derives their picture
 * path. The path is looked up by id, so the name member has no effect on it.
 */
#include "protocol/records/Crop.h"

#include <utility>

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("id", record.id);
    map("name", record.name);
    map("price", record.price);
    map("plant_cost", record.plant_cost);
    map("output", record.output);
    map("ripe_time", record.ripe_time);
    map("unlock_satisfaction", record.unlock_satisfaction);
    map("unlock_money", record.unlock_money);
    map("isHot", record.isHot);
    map("unlocked", record.unlocked);
};

}  // namespace

void to_json(Json& j, const Crop& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, Crop& record) {
    readFields(j, record, fields);
}

// Parameter order differs from member order: plantCost comes before salePrice, and both are int,
// so swapped arguments compile without complaint. The flags isHot and unlocked keep their false
// defaults.
Crop::Crop(CropType type, std::string name, int plantCost, int salePrice, int gainWeight, int grownTime,
           int unlockSatisfaction, float unlockMoney)
    : id(static_cast<int>(type)),
      name(std::move(name)),
      price(salePrice),
      plant_cost(plantCost),
      output(gainWeight),
      ripe_time(grownTime),
      unlock_satisfaction(unlockSatisfaction),
      unlock_money(unlockMoney) {}

std::string Crop::spritePath() const {
    const std::string_view kind = cropTypeName(id);
    // Id 2 ends in "sweetPotato"; id 22 has no name and ends in "22".
    return "Images/vegetables/" + (kind.empty() ? std::to_string(id) : std::string(kind));
}

}  // namespace protocol
