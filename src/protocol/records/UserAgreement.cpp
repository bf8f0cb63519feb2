/*
 * Converts the two document links to JSON and back as plain strings; neither link is checked for
 * form or for being empty here.
 */
#include "protocol/records/UserAgreement.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("agreement_url", record.agreement_url);
    map("policy_url", record.policy_url);
};

}  // namespace

void to_json(Json& j, const UserAgreement& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, UserAgreement& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
