#pragma once
// The answer envelope with its `data` read into the operation's own record.
#include <string>
#include <string_view>
#include <type_traits>

#include "protocol/Json.h"
#include "protocol/wire/NetResponseData.h"

namespace game {

template <class T>
struct NetResponseData {
    int ret = 0;
    std::string msg;
    std::string show_msg;
    int msg_type = 0;
    T data{};
    std::string requestID;

    bool ok() const { return ret == 1; }
};

// Throws std::exception (std::invalid_argument, a RecordError) when the text is not an envelope or its
// data does not fit T; an absent or null `data` leaves T at its defaults.
template <class T>
NetResponseData<T> parseNetResponse(std::string_view text) {
    protocol::NetResponseData envelope = protocol::parseEnvelope(text);
    NetResponseData<T> response;
    response.ret = envelope.ret;
    response.msg = std::move(envelope.msg);
    response.show_msg = std::move(envelope.show_msg);
    response.msg_type = envelope.msg_type;
    if constexpr (std::is_same_v<T, protocol::Json>) {
        response.data = std::move(envelope.data);
    } else {
        if (!envelope.data.is_null()) from_json(envelope.data, response.data);
    }
    return response;
}

}  // namespace game
