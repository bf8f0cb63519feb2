/*
 * Builds, writes and reads the answer envelope shared by the services. The success and failure
 * factories fill it, the two writers produce the same five members, and parseEnvelope restores
 * them on the other side. `requestID` is left out of both directions, so the receiver has to set
 * it itself.
 */
#include "protocol/wire/NetResponseData.h"

#include <stdexcept>

namespace protocol {

NetResponseData NetResponseData::success(Json data) {
    NetResponseData response;
    response.ret = static_cast<int>(ErrorCode::Ok);
    response.msg = "success";
    response.data = std::move(data);
    return response;
}

// `data` keeps its default null, and the writers still emit that member.
NetResponseData NetResponseData::failure(ErrorCode code, std::string msg, std::string showMsg) {
    NetResponseData response;
    response.ret = static_cast<int>(code);
    response.msg = std::move(msg);
    response.show_msg = std::move(showMsg);
    return response;
}

Json envelopeToJson(const NetResponseData& response) {
    Json j = Json::object();
    j["ret"] = response.ret;
    j["msg"] = response.msg;
    j["show_msg"] = response.show_msg;
    j["msg_type"] = response.msg_type;
    j["data"] = response.data;
    return j;
}

std::string writeEnvelope(const NetResponseData& response) {
    // The same text as envelopeToJson(response).dump(), written without copying `data` into a
    // document of its own first.
    std::string text = "{\"ret\":";
    text += std::to_string(response.ret);
    text += ",\"msg\":";
    // Going through Json adds the quotes and escapes, so a quote or line break in the message
    // cannot break the hand-built text.
    text += Json(response.msg).dump();
    text += ",\"show_msg\":";
    text += Json(response.show_msg).dump();
    text += ",\"msg_type\":";
    text += std::to_string(response.msg_type);
    text += ",\"data\":";
    text += response.data.dump();
    text += '}';
    return text;
}

namespace {

int readInt(const Json& j, const char* name) {
    const auto it = j.find(name);
    // Absent and null both read as 0. For `ret` that is ErrorCode::Unknow, so an envelope without
    // a result code is not ok().
    if (it == j.end() || it->is_null()) return 0;
    // Only integer numbers pass: 1 is accepted, while 1.0 and "1" throw.
    if (!it->is_number_integer()) throw std::invalid_argument(std::string("envelope member ") + name);
    return it->get<int>();
}

std::string readString(const Json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::invalid_argument(std::string("envelope member ") + name);
    return it->get<std::string>();
}

}  // namespace

NetResponseData parseEnvelope(std::string_view text) {
    // With exceptions switched off, malformed text comes back as a discarded value, so bad syntax
    // and a non-object end in the same std::invalid_argument.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::invalid_argument("not a JSON envelope");
    NetResponseData response;
    response.ret = readInt(j, "ret");
    response.msg = readString(j, "msg");
    response.show_msg = readString(j, "show_msg");
    response.msg_type = readInt(j, "msg_type");
    if (const auto it = j.find("data"); it != j.end()) response.data = *it;
    return response;
}

}  // namespace protocol
