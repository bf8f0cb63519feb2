#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "server/game/GameService.h"
#include "server/net/AnswerBody.h"
#include "server/net/WorkerPool.h"

namespace server {

class HttpSession;

struct FrontEndOptions {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    std::string signKey;
    std::filesystem::path installerDir;  // served under /download with HTTP ranges; empty serves none
    std::chrono::seconds dateWindow{600};
    // Bodies up to maxBodyBytes reach the rules; up to maxReadBytes they are read so that the refusal
    // is an envelope; beyond it (chunked or not) reading stops and the connection gets a bare 413.
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxReadBytes = 1024 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;
    // Threads reading and writing sockets, and threads running requests where the store blocks
    // (PostgreSQL). An embedded store commits asynchronously and needs no worker; either way at most
    // workers + maxQueued requests wait for their rules, and the next is answered 503 at once.
    int ioThreads = 2;
    int workers = 64;
    std::size_t maxQueued = 1024;
    std::size_t maxConnections = 4096;  // open connections; beyond, new ones are closed at once
    std::size_t maxRanges = 16;         // ranges of one download request; beyond, the whole file
    // A connection that is this slow costs its socket until the limit, never a worker.
    std::chrono::milliseconds handshakeTimeout{10'000};
    std::chrono::milliseconds idleTimeout{60'000};    // between requests of a kept-alive connection
    std::chrono::milliseconds headerTimeout{10'000};  // from a request's first byte to its blank line
    std::chrono::milliseconds bodyTimeout{20'000};    // from the blank line to the body's last byte
    std::chrono::milliseconds writeTimeout{10'000};   // without progress while writing an answer
};

// HTTPS for the three services on one port: the game API at its paths, the log service under
// "/logs/auth", the A/B-test service at its paths with or without "/ab-test", an unsigned "/health" and
// the installer downloads. Every signed request is checked before the rules see it.
//
// Connections are event-driven on a few I/O threads, so an idle or slow connection costs a socket and
// never keeps another client waiting. With the embedded store a request's checks run on its I/O thread
// and its rules on the store's writer, which answers it after the durable commit; with a store that
// blocks, the rules run on a bounded worker pool, called from up to `workers` threads at once.
class HttpFrontEnd {
  public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    HttpFrontEnd(GameService& service, FrontEndOptions options);
    ~HttpFrontEnd();
    HttpFrontEnd(const HttpFrontEnd&) = delete;
    HttpFrontEnd& operator=(const HttpFrontEnd&) = delete;

    // Binds to host:port (0 picks a free port) and returns the port; throws std::runtime_error.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns once every connection is closed and every request answered.
    void run();
    // Stops accepting, closes idle connections at once and lets requests in progress be answered.
    // Safe from any thread, more than once, before or during run().
    void stop();

    // The whole handling of one POST, without sockets; used by the HTTP handler and by tests.
    struct Answer {
        int status = 200;
        std::string body;
    };
    using HeaderLookup = std::function<std::optional<std::string>(std::string_view)>;
    Answer handlePost(const std::string& path, const std::string& body, const HeaderLookup& header);

  private:
    // The checks before the rules (operation, size, signature, JSON): the answer when they refuse,
    // otherwise the request for the rules.
    using Admitted = std::variant<Answer, ServiceRequest>;
    Admitted admit(const std::string& path, const std::string& body, const HeaderLookup& header);
    static Answer answerOf(protocol::ApiType api, const protocol::NetResponseData& response);
    // Answers a POST without a thread of its own when the store commits asynchronously: the checks run
    // on the calling thread and the rules on the store's writer. The reply is made by the function handed
    // to `deliver`, which must run it on the connection's own thread (the writer only hands it on). False
    // when the request needs a worker (the store blocks, or the path is not a game operation).
    using MakeReply = std::function<HttpReply()>;
    bool answerPostAsync(const Request& request, std::function<void(MakeReply)> deliver);

    friend class HttpSession;

    HttpReply answerGet(const Request& request) const;
    HttpReply answerPost(const Request& request);
    HttpReply download(std::string_view name, const Request& request) const;
    static HttpReply busyReply();
    void accept();
    void enlist(const std::shared_ptr<HttpSession>& session);
    void forget(std::uint64_t id);
    bool stopping() const { return stopping_.load(); }

    GameService& service_;
    FrontEndOptions options_;
    // Declared before the I/O context: sessions still queued in it are destroyed with it and leave
    // this list and use the TLS settings on their way.
    std::mutex sessionsMutex_;
    std::map<std::uint64_t, std::weak_ptr<HttpSession>> sessions_;
    std::uint64_t nextSession_ = 0;
    boost::asio::ssl::context tls_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<WorkerPool> workers_;
    std::atomic<std::size_t> inRules_{0};  // requests handed to an asynchronous store, not yet answered
};

}  // namespace server
