#pragma once
// Whole-text entry points for records: the server's answers, request bodies and stored records.

#include <string>
#include <string_view>

#include "protocol/Json.h"
#include "protocol/records/RecordError.h"
#include "protocol/records/RecordJson.h"

namespace protocol {

// Throws RecordError when the text is not JSON or does not fit the record.
template <class R>
R parseRecord(std::string_view text) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& error) {
        detail::throwInvalidText(R::recordName, error);
    }
    R record{};
    from_json(j, record);
    return record;
}

// Compact JSON, members in field order.
template <class R>
std::string writeRecord(const R& record) {
    Json j;
    to_json(j, record);
    return j.dump();
}

}  // namespace protocol
