#pragma once

#include <memory>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// One slot of a shelf as the market uses it; built on the client from ShelfStatu::crops.
struct ShelfCrop {
    static constexpr std::string_view recordName = "ShelfCrop";

    int shelfNum = 0;         // The shelf.
    int posInShelf = 0;       // The slot.
    int cropNum = 0;          // Crop id; negative when the slot is empty.
    bool dispatched = false;  // Already promised to a walking customer.

    ShelfCrop() = default;
    ShelfCrop(int shelfNum, int posInShelf, int cropIndex, bool dispatched)
        : shelfNum(shelfNum), posInShelf(posInShelf), cropNum(cropIndex), dispatched(dispatched) {}

    // By shelf ascending.
    int CompareTo(const ShelfCrop& other) const;
};

using ShelfCropPtr = std::shared_ptr<ShelfCrop>;

void to_json(Json& j, const ShelfCrop& record);
void from_json(const Json& j, ShelfCrop& record);

}  // namespace protocol
