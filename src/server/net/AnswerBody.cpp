/*
 * Builds a complete HTTP/1.1 answer from one text part without a file span, its Content-Length
 * taken from that text.
 */
#include "server/net/AnswerBody.h"

namespace server {

HttpReply textReply(unsigned status, std::string_view contentType, std::string body) {
    HttpReply reply{static_cast<boost::beast::http::status>(status), 11};
    reply.set(boost::beast::http::field::content_type, contentType);
    reply.body().parts.push_back({std::move(body), 0, 0});
    reply.prepare_payload();
    return reply;
}

}  // namespace server
