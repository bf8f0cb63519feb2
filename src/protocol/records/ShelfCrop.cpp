/*
 * Maps a shelf slot to and from JSON and orders slots by shelf.
 */
#include "protocol/records/ShelfCrop.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("shelfNum", record.shelfNum);
    map("posInShelf", record.posInShelf);
    map("cropNum", record.cropNum);
    map("dispatched", record.dispatched);
};

}  // namespace

void to_json(Json& j, const ShelfCrop& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, ShelfCrop& record) {
    readFields(j, record, fields);
}

// Slots of one shelf compare equal whatever their position, so only a stable sort keeps their
// order. Shelf 1 against shelf 3 gives -1.
int ShelfCrop::CompareTo(const ShelfCrop& other) const {
    if (shelfNum != other.shelfNum) return shelfNum < other.shelfNum ? -1 : 1;
    return 0;
}

}  // namespace protocol
