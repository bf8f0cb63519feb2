/*
 * Maps the two advertising records to and from JSON, with one field list per record shared by its
 * writer and its reader.
 */
#include "game/platform/AdEventResutlData.h"
#include "game/platform/AdVerifyInfo.h"
#include "protocol/records/RecordJson.h"

namespace game {

namespace {
// Both parameters are generic so that the same list accepts a const record when writing and a
// mutable one when reading. A field added here is covered in both directions.
constexpr auto kVerifyFields = [](auto& r, auto& map) {
    map("uid", r.uid);
    map("adnName", r.adnName);
    map("ecpm", r.ecpm);
    map("transId", r.transId);
    map("rewardType", r.rewardType);
};

constexpr auto kEventFields = [](auto& r, auto& map) {
    map("uid", r.uid);
    map("ritId", r.ritId);
    map("ecpm", r.ecpm);
    map("time", r.time);
    map("diffTime", r.diffTime);
    map("code", r.code);
};
}  // namespace

void to_json(protocol::Json& j, const AdVerifyInfo& record) {
    protocol::writeFields(j, record, kVerifyFields);
}
void from_json(const protocol::Json& j, AdVerifyInfo& record) {
    protocol::readFields(j, record, kVerifyFields);
}
void to_json(protocol::Json& j, const AdEventResutlData& record) {
    protocol::writeFields(j, record, kEventFields);
}
void from_json(const protocol::Json& j, AdEventResutlData& record) {
    protocol::readFields(j, record, kEventFields);
}

}  // namespace game
