#include "server/net/HttpSession.h"

#include <spdlog/spdlog.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "server/net/HttpFrontEnd.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

// After an answer that ends the connection early (the peer may still be sending), the rest of what it
// sends is read and dropped for a moment, so closing does not reset the connection before the peer has
// read the answer.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 2 * 1024 * 1024;
constexpr std::size_t kDrainChunk = 16 * 1024;

bool isTimeout(beast::error_code ec) {
    return ec == beast::error::timeout;
}

// A request the peer got wrong (its line, a header, its length), as opposed to a connection that went
// away or ran out of time: only the former is worth an answer.
bool isMalformed(beast::error_code ec) {
    return ec.category() == http::make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, HttpFrontEnd& front, std::uint64_t id)
    : stream_(std::move(socket), front.tls_), front_(front), id_(id) {}

HttpSession::~HttpSession() {
    front_.forget(id_);
}

void HttpSession::start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        if (self->front_.stopping()) return self->close();
        beast::get_lowest_layer(self->stream_).expires_after(self->front_.options_.handshakeTimeout);
        self->stream_.async_handshake(net::ssl::stream_base::server,
                                      [self](beast::error_code ec) { self->onHandshake(ec); });
    });
}

void HttpSession::shutdown() {
    net::post(stream_.get_executor(), [self = shared_from_this()] {
        self->stopping_ = true;
        switch (self->phase_) {
            case Phase::handshake:
            case Phase::idle:
            case Phase::header:
            case Phase::body:
            case Phase::closing:
                // Nothing of a request has been accepted yet: nothing is lost by closing now.
                self->close();
                break;
            default:
                break;  // the answer in progress is written first
        }
    });
}

void HttpSession::onHandshake(beast::error_code ec) {
    if (ec) {
        if (!isTimeout(ec) && ec != net::error::operation_aborted)
            spdlog::debug("TLS handshake failed: {}", ec.message());
        return close();
    }
    awaitRequest();
}

void HttpSession::awaitRequest() {
    if (stopping_) return closeTls();
    phase_ = Phase::idle;
    // A pipelined request may already be buffered; otherwise the idle limit runs until its first byte.
    if (buffer_.size() > 0) return readHeader();
    beast::get_lowest_layer(stream_).expires_after(front_.options_.idleTimeout);
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                                self->onFirstBytes(ec, bytes);
                            });
}

void HttpSession::onFirstBytes(beast::error_code ec, std::size_t bytes) {
    buffer_.commit(bytes);
    if (ec) return close();
    readHeader();
}

void HttpSession::readHeader() {
    phase_ = Phase::header;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(front_.options_.maxHeaderBytes));
    parser_->body_limit(front_.options_.maxReadBytes);
    beast::get_lowest_layer(stream_).expires_after(front_.options_.headerTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

void HttpSession::onHeader(beast::error_code ec) {
    // A declared length beyond the limit fails here, before a byte of the body is read.
    if (ec == http::error::body_limit) return refuse(413);
    if (ec == http::error::header_limit) return refuse(431);
    if (isMalformed(ec)) return refuse(400);  // a malformed request line, header or length
    if (ec) return close();

    const auto& request = parser_->get();
    const auto expect = request.find(http::field::expect);
    if (expect != request.end() && beast::iequals(expect->value(), "100-continue") && !parser_->is_done()) {
        continue_ = std::make_unique<http::response<http::empty_body>>(http::status::continue_, 11);
        beast::get_lowest_layer(stream_).expires_after(front_.options_.writeTimeout);
        http::async_write(stream_, *continue_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->continue_.reset();
                              if (error) return self->close();
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void HttpSession::readBody() {
    phase_ = Phase::body;
    if (stopping_) return close();
    beast::get_lowest_layer(stream_).expires_after(front_.options_.bodyTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
}

void HttpSession::onBody(beast::error_code ec) {
    // Chunked or not, the body stops being read at the limit.
    if (ec == http::error::body_limit) return refuse(413);
    if (isMalformed(ec)) return refuse(400);  // a broken chunk
    if (ec) return close();
    handle();
}

void HttpSession::handle() {
    phase_ = Phase::handling;
    // Waiting for the rules is the server's time, not the peer's.
    beast::get_lowest_layer(stream_).expires_never();
    auto request = std::make_shared<HttpFrontEnd::Request>(parser_->release());
    parser_.reset();
    keepAlive_ = request->keep_alive();

    if (request->method() != http::verb::post) return send(front_.answerGet(*request));

    auto self = shared_from_this();
    auto executor = stream_.get_executor();
    // Keeps the I/O threads running until the answer is back on the connection.
    auto busy =
        std::make_shared<net::executor_work_guard<net::io_context::executor_type>>(front_.io_.get_executor());
    // A store that commits asynchronously needs no worker: the checks run on this I/O thread and the
    // answer comes back from the store's writer.
    const bool answering =
        front_.answerPostAsync(*request, [self, executor, busy](HttpFrontEnd::MakeReply make) {
            net::post(executor, [self, make = std::move(make), busy] { self->send(make()); });
        });
    if (answering) return;
    const bool queued = front_.workers_->submit([self, executor, request, busy] {
        auto reply = std::make_shared<HttpReply>(self->front_.answerPost(*request));
        net::post(executor, [self, reply, busy] { self->send(std::move(*reply)); });
    });
    if (!queued) {
        spdlog::warn("every worker busy and the queue full: {} refused", std::string(request->target()));
        send(HttpFrontEnd::busyReply());
    }
}

void HttpSession::send(HttpReply reply) {
    phase_ = Phase::writing;
    reply.keep_alive(keepAlive_ && !stopping_ && !lingerAfterWrite_);
    reply_ = std::make_unique<HttpReply>(std::move(reply));
    serializer_ = std::make_unique<http::response_serializer<AnswerBody>>(*reply_);
    writeSome();
}

void HttpSession::writeSome() {
    // The deadline is renewed with every piece written: a large download may take long, a peer that
    // stops reading may not.
    beast::get_lowest_layer(stream_).expires_after(front_.options_.writeTimeout);
    http::async_write_some(
        stream_, *serializer_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onWritten(ec); });
}

void HttpSession::onWritten(beast::error_code ec) {
    if (ec) return close();
    if (!serializer_->is_done()) return writeSome();
    const bool keep = reply_->keep_alive();
    serializer_.reset();
    reply_.reset();
    if (lingerAfterWrite_) return linger();
    if (!keep) return closeTls();
    awaitRequest();
}

void HttpSession::refuse(unsigned status) {
    // The rest of the request is not read, so the connection cannot carry another one.
    parser_.reset();
    lingerAfterWrite_ = true;
    keepAlive_ = false;
    send(textReply(status, "text/plain",
                   std::string(http::obsolete_reason(static_cast<http::status>(status)))));
}

void HttpSession::closeTls() {
    phase_ = Phase::closing;
    beast::get_lowest_layer(stream_).expires_after(kLingerTime);
    stream_.async_shutdown([self = shared_from_this()](beast::error_code) { self->close(); });
}

void HttpSession::linger() {
    phase_ = Phase::closing;
    auto& tcp = beast::get_lowest_layer(stream_);
    beast::error_code ignored;
    tcp.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    if (!drain_) drain_ = std::make_unique<char[]>(kDrainChunk);
    tcp.expires_after(kLingerTime);
    struct Drain {
        std::shared_ptr<HttpSession> self;
        std::size_t total = 0;
        void operator()(beast::error_code ec, std::size_t bytes) {
            total += bytes;
            if (ec || total > kLingerBytes) return self->close();
            auto& lowest = beast::get_lowest_layer(self->stream_);
            lowest.async_read_some(net::buffer(self->drain_.get(), kDrainChunk), std::move(*this));
        }
    };
    Drain{shared_from_this()}({}, 0);
}

void HttpSession::close() {
    phase_ = Phase::closing;
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream_).close();
}

}  // namespace server
