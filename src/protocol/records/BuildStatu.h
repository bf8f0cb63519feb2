#pragma once

#include <memory>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// The player's status of a facility kind, a field, a shelf or the crop kinds. Shared and changed in place
// as answers arrive; fields and shelves extend it.
struct BuildStatu {
    static constexpr std::string_view recordName = "BuildStatu";

    int index = 0;       // The position of the kind, field or shelf.
    int unlock_max = 0;  // Highest unlocked variant id; negative when none is unlocked.
    int use = 0;         // Id of the variant in use; negative when none.

    BuildStatu() = default;
    BuildStatu(const BuildStatu&) = default;
    BuildStatu(BuildStatu&&) = default;
    BuildStatu& operator=(const BuildStatu&) = default;
    BuildStatu& operator=(BuildStatu&&) = default;
    // Polymorphic so that a status handed out as BuildStatu can be asked whether it is a field or a shelf.
    virtual ~BuildStatu() = default;

    // By index ascending.
    int CompareTo(const BuildStatu& other) const;
};

using BuildStatuPtr = std::shared_ptr<BuildStatu>;

// The members every status record starts with, in wire order; FieldStatu and ShelfStatu list them first.
template <class R, class Map>
void mapBuildStatuFields(R& record, Map& map) {
    map("index", record.index);
    map("unlock_max", record.unlock_max);
    map("use", record.use);
}

void to_json(Json& j, const BuildStatu& record);
void from_json(const Json& j, BuildStatu& record);

}  // namespace protocol
