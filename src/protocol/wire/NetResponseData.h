#pragma once

#include <string>

#include "protocol/Json.h"
#include "protocol/wire/ErrorCode.h"

namespace protocol {

// The answer envelope of every service. `data` stays raw JSON here so that both sides can map it to the
// operation's own record; `requestID` is client-side only and never travels.
struct NetResponseData {
    int ret = 0;
    std::string msg;
    std::string show_msg;
    int msg_type = 0;
    Json data;
    std::string requestID;

    bool ok() const { return ret == static_cast<int>(ErrorCode::Ok); }

    static NetResponseData success(Json data);
    static NetResponseData failure(ErrorCode code, std::string msg, std::string showMsg);
};

// The envelope as sent: ret, msg, show_msg, msg_type, data (null when there is none).
Json envelopeToJson(const NetResponseData& response);
std::string writeEnvelope(const NetResponseData& response);

// Reads an envelope; throws std::invalid_argument when the text is not a JSON object or a member has the
// wrong type (the client turns that into "invalid response").
NetResponseData parseEnvelope(std::string_view text);

}  // namespace protocol
