/*
 * Converts the game configuration to and from JSON and looks up facility variants in it. A lookup
 * turns a PropType value into one of three lists and a position, fetches the variant there and,
 * for getStatuFacility, marks it from the player's record at the same position. The marks are
 * written into the shared variant itself, so they show through every pointer to it and last until
 * the next lookup overwrites them. Reading the configuration also rebuilds the experiment map.
 */
#include "protocol/records/GameConfig.h"

#include <cstddef>
#include <vector>

#include "protocol/records/GameInfos.h"
#include "protocol/records/PropType.h"
#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("video_money", record.video_money);
    map("facility", record.facility);
    map("field", record.field);
    map("shelf", record.shelf);
    map("crop", record.crop);
    map("call_customer", record.call_customer);
    map("customer_dialogue", record.customer_dialogue);
    map("thief_dialogue", record.thief_dialogue);
    map("stranger_dialogue", record.stranger_dialogue);
    map("invite_wd", record.invite_wd);
    map("yb_rate", record.yb_rate);
    map("rp_wd", record.rp_wd);
    map("slogan", record.slogan);
    map("draw_redpacket_desc", record.draw_redpacket_desc);
    map("draw_yuanbao_desc", record.draw_yuanbao_desc);
    map("draw_invite_desc", record.draw_invite_desc);
    map("cacellation_desc", record.cacellation_desc);
    map("qq_number", record.qq_number);
    map("ad", record.ad);
    map("ripe_soon_no_text", record.ripe_soon_no_text);
    map("system_notify", record.system_notify);
    map("customer", record.customer);
    map("stranger", record.stranger);
    map("thief", record.thief);
    map("bag", record.bag);
    map("sparrow", record.sparrow);
    map("walk_speed", record.walk_speed);
    map("user_agreement", record.user_agreement);
    map("ab_test", record.ab_test);
};

}  // namespace

void to_json(Json& j, const GameConfig& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, GameConfig& record) {
    readFields(j, record, fields);
    // The map is not in the field list, so it has to be derived here, after ab_test has been read;
    // before that it would reflect the old experiments.
    record.rebuildAb();
}

namespace {

template <class T>
const T* at(const std::vector<T>& list, int position) {
    // The sign is tested first because a negative position cast to size_t becomes huge. An empty
    // list gives null for every position.
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(position)];
}

// Shelves from 13 up, facility kinds below 7, fields in between: both the group in the configuration
// and the player's status record sit at the same position of their lists.
struct GroupPosition {
    enum class List { facility, field, shelf } list;
    int position;
};

// Kind 15 gives shelf position 2, kind 9 field position 2 and kind 4 facility position 4.
// Out-of-range kinds are not rejected here: -1 stays facility position -1 and 18 becomes shelf
// position 5, so the result must go through at() before use.
GroupPosition groupOf(int typeIndex) {
    if (typeIndex >= static_cast<int>(PropType::shelve)) {
        return {GroupPosition::List::shelf, typeIndex - static_cast<int>(PropType::shelve)};
    }
    if (typeIndex < static_cast<int>(PropType::field)) return {GroupPosition::List::facility, typeIndex};
    return {GroupPosition::List::field, typeIndex - static_cast<int>(PropType::field)};
}

// Null when the list has no such position or holds a null entry there. The pointer is borrowed
// from infos, so it must not outlive the record it points to.
const BuildStatu* statusOf(const GameInfos& infos, int typeIndex) {
    const GroupPosition group = groupOf(typeIndex);
    switch (group.list) {
        case GroupPosition::List::shelf: {
            const auto* status = at(infos.shelf, group.position);
            return status ? status->get() : nullptr;
        }
        case GroupPosition::List::facility: {
            const auto* status = at(infos.facility, group.position);
            return status ? status->get() : nullptr;
        }
        case GroupPosition::List::field: {
            const auto* status = at(infos.field, group.position);
            return status ? status->get() : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

FacilityPtr GameConfig::getFacility(int typeIndex, int index) {
    const GroupPosition group = groupOf(typeIndex);
    const std::vector<PropItem>& groups = group.list == GroupPosition::List::shelf      ? shelf
                                          : group.list == GroupPosition::List::facility ? facility
                                                                                        : field;
    const PropItem* item = at(groups, group.position);
    // Covers a kind outside the known ranges as well as a configuration with fewer groups than
    // kinds.
    if (!item) return nullptr;
    const FacilityPtr* variant = at(item->items, index);
    // The first test catches an index outside the group, the second an empty entry within it.
    if (!variant || !*variant) return nullptr;
    (*variant)->type_index = typeIndex;
    return *variant;
}

// Call it again after the player's status changes: the flags are a snapshot, not a live view of
// infos.
FacilityPtr GameConfig::getStatuFacility(int typeIndex, int index, const GameInfos& infos) {
    FacilityPtr variant = getFacility(typeIndex, index);
    if (!variant) return nullptr;
    // A kind without a status record in the player's state is treated as nothing unlocked and in use.
    const BuildStatu* status = statusOf(infos, typeIndex);
    // Unlocking is cumulative: an unlock_max of 2 marks ids 0, 1 and 2 and leaves 3 locked, while
    // -1 marks none, as ids start at 0.
    variant->unlocked = status && status->unlock_max >= variant->id;
    variant->isUsing = status && status->use == variant->id;
    return variant;
}

void GameConfig::rebuildAb() {
    // Needed because emplace leaves an existing key untouched, so stale versions would otherwise
    // survive. The same behaviour settles duplicates: versions "a" then "b" under one name leave
    // "a".
    ab.clear();
    for (const ABData& experiment : ab_test) ab.emplace(experiment.expName, experiment.version);
}

}  // namespace protocol
