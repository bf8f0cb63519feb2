#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <cstdint>
#include <memory>
#include <optional>

#include "server/net/AnswerBody.h"

namespace server {

class HttpFrontEnd;

// One client connection: TLS handshake, then requests one after another on the kept-alive connection.
// Every wait has its deadline (handshake, idle, header, body, write progress), so a silent or slow peer
// holds only this socket. Requests are read whole here, bounded while reading, and handed to the worker
// pool; the connection waits for its answer without blocking any thread.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(boost::asio::ip::tcp::socket&& socket, HttpFrontEnd& front, std::uint64_t id);
    ~HttpSession();

    void start();
    // From any thread: closes the connection at once unless a request is being answered, in which
    // case it closes once that answer is written.
    void shutdown();

  private:
    enum class Phase { handshake, idle, header, body, handling, writing, closing };

    void onHandshake(boost::beast::error_code ec);
    void awaitRequest();
    void onFirstBytes(boost::beast::error_code ec, std::size_t bytes);
    void readHeader();
    void onHeader(boost::beast::error_code ec);
    void readBody();
    void onBody(boost::beast::error_code ec);
    void handle();
    void send(HttpReply reply);
    void writeSome();
    void onWritten(boost::beast::error_code ec);
    void refuse(unsigned status);
    void closeTls();
    void linger();
    void close();

    boost::beast::ssl_stream<boost::beast::tcp_stream> stream_;
    HttpFrontEnd& front_;
    std::uint64_t id_;
    Phase phase_ = Phase::handshake;
    bool stopping_ = false;
    bool keepAlive_ = false;
    bool lingerAfterWrite_ = false;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::unique_ptr<boost::beast::http::response<boost::beast::http::empty_body>> continue_;
    std::unique_ptr<HttpReply> reply_;
    std::unique_ptr<boost::beast::http::response_serializer<AnswerBody>> serializer_;
    std::unique_ptr<char[]> drain_;
};

}  // namespace server
