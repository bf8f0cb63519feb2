/*
 * Accepts connections, hands each to an HttpSession, and works out the answers to their requests.
 * GET and HEAD lead to public pages and installer downloads; a POST passes admit, which checks it
 * and turns it into a ServiceRequest, then goes to the game service either directly or, with an
 * asynchronous store, through a callback. bind must come before run, which blocks until the I/O
 * context has no work left, and stop ends both the accepting and the open sessions. The session
 * list, its mutex and the stopping flag are shared between the I/O threads.
 */
#include "server/net/HttpFrontEnd.h"

#include "protocol/wire/AdNetworkCallback.h"

#include "server/net/HttpSession.h"

#include <spdlog/spdlog.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <stdexcept>

#include "protocol/wire/RequestSigning.h"
#include "server/game/PublicPages.h"
#include "server/net/ByteRanges.h"

namespace server {

using protocol::ApiType;
using protocol::ErrorCode;
using protocol::HostKind;
using protocol::Json;
using protocol::NetResponseData;

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

constexpr std::string_view kJsonType = "application/json;charset=utf-8";
constexpr std::string_view kDownloadPrefix = "/download/";
// No trailing slash here or in the A/B prefix, so what remains after cutting keeps its own:
// "/logs/auth/x" is looked up as "/x".
constexpr std::string_view kLogPrefix = "/logs/auth";
constexpr std::string_view kAbPrefix = "/ab-test";

// msg is the technical reason, showMsg the text meant for the player.
std::string refusal(ErrorCode code, std::string_view msg, std::string_view showMsg) {
    return protocol::writeEnvelope(NetResponseData::failure(code, std::string(msg), std::string(showMsg)));
}

// The catalogue entry a path names: log operations only under the log prefix, A/B operations with or
// without the test prefix, game operations as they stand.
const protocol::ApiEntry* route(std::string_view path) {
    if (path.starts_with(kLogPrefix)) {
        const auto* entry = protocol::findApiByPath(path.substr(kLogPrefix.size()));
        return entry && entry->host == HostKind::log ? entry : nullptr;
    }
    if (path.starts_with(kAbPrefix)) {
        const auto* entry = protocol::findApiByPath(path.substr(kAbPrefix.size()));
        return entry && entry->host == HostKind::abTest ? entry : nullptr;
    }
    const auto* entry = protocol::findApiByPath(path);
    return entry && entry->host != HostKind::log ? entry : nullptr;
}

// No operation takes values nested deeper than a list in an object; a body nested thousands deep would
// only serve to exhaust the stack of whatever walks it recursively later.
constexpr int kMaxNesting = 8;

// Walks the tree with its own list instead of recursion, so the check cannot exhaust the stack
// itself. The root has depth 1 and plain values do not count: eight containers inside one another
// pass, a ninth is refused.
bool nestedTooDeep(const Json& root) {
    std::vector<std::pair<const Json*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        if (depth > kMaxNesting) return true;
        for (const auto& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

// The value of one hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One parameter of a query string, percent-decoded ("+" is a space); empty when absent or broken.
std::string queryValue(std::string_view query, std::string_view name) {
    // The first parameter of that name wins: "code=A&code=B" gives "A". Names are compared as
    // sent, without decoding.
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        // A bare "code" without "=" also equals the name, so the second test is needed: npos + 1
        // would wrap to 0 and return the name as the value.
        if (pair.substr(0, eq) == name && eq != std::string_view::npos) {
            std::string value;
            const std::string_view raw = pair.substr(eq + 1);
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '+') {
                    value += ' ';
                } else if (raw[i] == '%') {
                    // Both digits must lie inside the value: "%4" at the end makes it broken.
                    if (i + 2 >= raw.size()) return {};
                    const int high = hexDigit(raw[i + 1]);
                    const int low = hexDigit(raw[i + 2]);
                    if (high < 0 || low < 0) return {};
                    // "%4B" gives 4 * 16 + 11 = 75, the letter K.
                    value += static_cast<char>(high * 16 + low);
                    i += 2;
                } else {
                    value += raw[i];
                }
            }
            return value;
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

// Where a share card's QR code leads: the code to type into the game. Only codes of the form the
// server hands out are shown, so nothing a visitor sends is echoed into the page.
HttpReply invitePage(const std::string& code) {
    // A missing or broken parameter arrives here as an empty code and gets the 400 as well. The
    // allowed characters include none with a meaning in HTML, which is why the code is put into
    // the page without escaping.
    const bool wellFormed =
        !code.empty() && code.size() <= 16 &&
        code.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
    if (!wellFormed) return textReply(400, "text/plain;charset=utf-8", "邀请码无效");
    return textReply(200, "text/html;charset=utf-8",
                     "<!DOCTYPE html><html lang=\"zh\"><meta charset=\"utf-8\"><title>菜市场</title>"
                     "<body><h1>菜市场</h1><p>下载游戏后，在设置里填写邀请码：<b>" +
                         code + "</b></p></body></html>");
}

// A POST's operation path, without its query.
std::string pathOf(const HttpFrontEnd::Request& request) {
    const std::string_view target = request.target();
    return std::string(target.substr(0, target.find('?')));
}

// The request's header fields, looked up by name for the signature check and the rules.
HttpFrontEnd::HeaderLookup headersOf(const HttpFrontEnd::Request& request) {
    // The lookup holds a reference to the request, so it must not outlive it; whoever needs a
    // value later must keep the returned copy.
    return [&request](std::string_view name) -> std::optional<std::string> {
        const auto field = request.find(name);
        if (field == request.end()) return std::nullopt;
        return std::string(field->value());
    };
}

}  // namespace

// Loads the TLS settings, certificate and key before the worker pool is built, so a failed load
// throws without having created any workers.
HttpFrontEnd::HttpFrontEnd(GameService& service, FrontEndOptions options)
    : service_(service), options_(std::move(options)), tls_(net::ssl::context::tls_server), acceptor_(io_) {
    try {
        // Switches off everything older than TLS 1.2.
        tls_.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                         net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                         net::ssl::context::no_tlsv1_1 | net::ssl::context::single_dh_use);
        tls_.use_certificate_chain_file(options_.certFile.string());
        tls_.use_private_key_file(options_.keyFile.string(), net::ssl::context::pem);
    } catch (const std::exception&) {
        throw std::runtime_error("cannot load the server certificate or key");
    }
    workers_ = std::make_unique<WorkerPool>(options_.workers, options_.maxQueued);
}

HttpFrontEnd::~HttpFrontEnd() {
    // Does nothing more if stop was already called.
    stop();
    // Requests still queued finish before the sessions they answer go.
    workers_.reset();
}

// Returns the port really bound, which differs from the argument when that is 0 and the system
// picks one.
int HttpFrontEnd::bind(const std::string& host, int port) {
    try {
        // make_address reads numeric addresses only, so localhost is translated by hand; other
        // host names throw.
        const net::ip::tcp::endpoint endpoint(net::ip::make_address(host == "localhost" ? "127.0.0.1" : host),
                                              static_cast<unsigned short>(port));
        acceptor_.open(endpoint.protocol());
        // Must be set before bind, so a restart can take the port while old connections still
        // linger.
        acceptor_.set_option(net::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(net::socket_base::max_listen_connections);
        return acceptor_.local_endpoint().port();
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 error.what());
    }
}

void HttpFrontEnd::run() {
    if (!acceptor_.is_open()) throw std::runtime_error("run() before bind()");
    // Posted before any thread runs the context: run() on a context without work returns at once.
    net::post(acceptor_.get_executor(), [this] { accept(); });
    std::vector<std::thread> extra;
    // Counts from 1 because the calling thread serves too: four I/O threads mean three extra ones.
    for (int i = 1; i < options_.ioThreads; ++i) extra.emplace_back([this] { io_.run(); });
    io_.run();
    for (auto& thread : extra) thread.join();
}

void HttpFrontEnd::stop() {
    // The exchange lets only the first call through, so stop may be called repeatedly and from
    // several threads.
    if (stopping_.exchange(true)) return;
    net::post(acceptor_.get_executor(), [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
    });
    // The sessions are collected under the lock and shut down after it is released. forget takes
    // the same mutex, so a session that ended during its shutdown would otherwise wait for a lock
    // this thread holds. Entries whose session is already gone are skipped.
    std::vector<std::shared_ptr<HttpSession>> open;
    {
        std::lock_guard lock(sessionsMutex_);
        for (const auto& [id, weak] : sessions_)
            if (auto session = weak.lock()) open.push_back(std::move(session));
    }
    for (const auto& session : open) session->shutdown();
}

// Keeps one accept outstanding at a time: each completion starts the next, until stopping ends the
// chain.
void HttpFrontEnd::accept() {
    if (stopping()) return;
    // Each connection gets its own strand, so its handlers do not run at the same time although
    // several threads serve the context.
    acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code ec, net::ip::tcp::socket socket) {
        if (ec == net::error::operation_aborted || stopping()) return;
        if (ec) {
            // Out of descriptors, usually: wait a moment instead of spinning on the error.
            spdlog::warn("accept failed: {}", ec.message());
            // The handler holds the timer to keep it alive. Destroyed at the return, the timer
            // would cancel its wait, and the handler, which ignores the error code, would accept
            // again without the pause.
            auto timer = std::make_shared<net::steady_timer>(io_, std::chrono::milliseconds(100));
            timer->async_wait([this, timer](beast::error_code) { accept(); });
            return;
        }
        beast::error_code ignored;
        // Sends small answers at once instead of letting TCP gather them; a failure here is
        // harmless and ignored.
        socket.set_option(net::ip::tcp::no_delay(true), ignored);
        std::uint64_t id = 0;
        bool full = false;
        {
            std::lock_guard lock(sessionsMutex_);
            // Counts listed sessions, which stay listed until forget removes them. With a limit of
            // 100 and 100 listed, the next connection is closed without any HTTP answer.
            full = sessions_.size() >= options_.maxConnections;
            id = ++nextSession_;
        }
        if (full) {
            spdlog::warn("{} connections open: a new one is closed", options_.maxConnections);
            socket.close(ignored);
        } else {
            auto session = std::make_shared<HttpSession>(std::move(socket), *this, id);
            // Listed before it starts, so that stop can find it and a session that ends quickly
            // has an entry to remove.
            enlist(session);
            session->start();
        }
        // Comes last because enlist reads nextSession_ again: an accept started earlier could
        // complete on another thread and raise the number in between.
        accept();
    });
}

// Uses the number accept has just drawn as the key, so it may only be called from there. The list
// holds weak pointers and does not keep a session alive.
void HttpFrontEnd::enlist(const std::shared_ptr<HttpSession>& session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.emplace(nextSession_, session);
}

// Frees the session's place under the connection limit; an id that is not listed is ignored.
void HttpFrontEnd::forget(std::uint64_t id) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(id);
}

// Answers everything that is not a POST. The path is compared without its query, and a HEAD is
// worked out like a GET and emptied at the end.
HttpReply HttpFrontEnd::answerGet(const Request& request) const {
    const bool head = request.method() == http::verb::head;
    if (request.method() != http::verb::get && !head) {
        auto reply = textReply(405, "text/plain", "Method Not Allowed");
        reply.set(http::field::allow, "GET, HEAD, POST");
        return reply;
    }
    const std::string_view target = request.target();
    const auto question = target.find('?');
    const std::string_view path = target.substr(0, question);
    const std::string_view query = question == std::string_view::npos ? "" : target.substr(question + 1);

    // The order matters: without an installer folder, a download path falls through to the public
    // pages and, if none matches, to the 404.
    HttpReply reply = [&] {
        if (path == "/health") return textReply(200, "text/plain", "ok");
        if (path == "/invite") return invitePage(queryValue(query, "code"));
        if (path.starts_with(kDownloadPrefix) && !options_.installerDir.empty())
            return download(path.substr(kDownloadPrefix.size()), request);
        if (auto page = PublicPages::get(path))
            return textReply(200, page->contentType, std::move(page->body));
        return textReply(404, "text/plain", "Not Found");
    }();
    // Every branch above has already fixed Content-Length from the full body, so the header keeps
    // that value when the parts go. Preparing the payload again after this would set it to 0.
    if (head) {
        // The length of what a GET would send, and nothing of it.
        reply.body().parts.clear();
        beast::error_code ignored;
        reply.body().file.close(ignored);
    }
    return reply;
}

HttpReply HttpFrontEnd::download(std::string_view name, const Request& request) const {
    // Only plain names of files directly in the folder: no separators, no dot files, nothing to decode.
    const bool plain =
        !name.empty() && name.size() <= 128 && name.front() != '.' &&
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") ==
            std::string_view::npos;
    const auto file = options_.installerDir / std::string(name);
    std::error_code fsError;
    // The name test comes first, so a refused name never reaches the file system. A file system
    // error also counts as not found.
    if (!plain || !std::filesystem::is_regular_file(file, fsError))
        return textReply(404, "text/plain", "Not Found");

    HttpReply reply{http::status::ok, request.version()};
    beast::error_code ec;
    reply.body().file.open(file.c_str(), beast::file_mode::scan, ec);
    // The size is asked only after a successful open; a failure of either leaves ec set for the
    // test below.
    const std::uint64_t size = ec ? 0 : reply.body().file.size(ec);
    if (ec) {
        spdlog::error("cannot open installer {}: {}", file.string(), ec.message());
        return textReply(500, "text/plain", "Internal Server Error");
    }
    const std::string type =
        name.ends_with(".apk") ? "application/vnd.android.package-archive" : "application/octet-stream";
    reply.set(http::field::accept_ranges, "bytes");

    const auto range = request.find(http::field::range);
    // A default plan means the whole file, the same as for a header that is ignored.
    const auto plan = range == request.end() ? ByteRanges::Plan{}
                                             : ByteRanges::plan(range->value(), size, options_.maxRanges);
    auto& parts = reply.body().parts;
    switch (plan.verdict) {
        case ByteRanges::Verdict::whole:
            reply.set(http::field::content_type, type);
            // No text and one span over the full file; an empty file gives a length of 0.
            parts.push_back({"", 0, size});
            break;
        case ByteRanges::Verdict::unsatisfiable: {
            auto refused = textReply(416, "text/plain", "Range Not Satisfiable");
            refused.set(http::field::content_range, "bytes */" + std::to_string(size));
            return refused;
        }
        case ByteRanges::Verdict::partial: {
            reply.result(http::status::partial_content);
            const auto rangeText = [size](const ByteRanges::Span& span) {
                return "bytes " + std::to_string(span.first) + "-" + std::to_string(span.last) + "/" +
                       std::to_string(size);
            };
            // Counts the spans after merging, so "0-99,100-199" is answered as the single range
            // 0-199. A single range carries Content-Range in the answer's own header, several
            // carry it in each part.
            if (plan.spans.size() == 1) {
                reply.set(http::field::content_type, type);
                reply.set(http::field::content_range, rangeText(plan.spans.front()));
                parts.push_back({"", plan.spans.front().first, plan.spans.front().length()});
                break;
            }
            // Derived from the file size and the number of spans: 1000 bytes in two spans end it
            // in "1000-2".
            const std::string boundary =
                "vegstall-" + std::to_string(size) + "-" + std::to_string(plan.spans.size());
            reply.set(http::field::content_type, "multipart/byteranges; boundary=" + boundary);
            for (const auto& span : plan.spans) {
                // The leading line break belongs to the delimiter and separates it from the file
                // bytes of the span before.
                parts.push_back({"\r\n--" + boundary + "\r\nContent-Type: " + type +
                                     "\r\nContent-Range: " + rangeText(span) + "\r\n\r\n",
                                 span.first, span.length()});
            }
            // The closing delimiter, with the two extra dashes, has no file bytes after it.
            parts.push_back({"\r\n--" + boundary + "--\r\n", 0, 0});
            break;
        }
    }
    // Must follow the last part, since Content-Length is the sum of the texts and span lengths.
    reply.prepare_payload();
    return reply;
}

// Unlike most refusals this one has an HTTP error status, but its body is still an envelope with a
// text for the player.
HttpReply HttpFrontEnd::busyReply() {
    return textReply(503, kJsonType, refusal(ErrorCode::Srv, "every worker busy", "服务器繁忙，请稍后再试"));
}

// The synchronous way: the caller's thread waits for the service. Any standard exception becomes a
// 500 with an envelope, so it does not escape into the caller.
HttpReply HttpFrontEnd::answerPost(const Request& request) {
    try {
        const std::string path = pathOf(request);
        const auto answer = handlePost(path, request.body(), headersOf(request));
        return textReply(static_cast<unsigned>(answer.status), kJsonType, answer.body);
    } catch (const std::exception& error) {
        spdlog::error("unexpected failure answering {}: {}", std::string(request.target()), error.what());
        return textReply(500, kJsonType, refusal(ErrorCode::Srv, "server failure", "服务器繁忙，请稍后再试"));
    }
}

HttpFrontEnd::Answer HttpFrontEnd::handlePost(const std::string& path, const std::string& body,
                                              const HeaderLookup& header) {
    // The ad network's report bypasses admit: its signature goes to the service along with the
    // body, and the answer is sent as the service returns it, without an envelope. The body limit
    // must therefore be applied here separately.
    if (path == protocol::kAdNetworkCallbackPath) {
        if (body.size() > options_.maxBodyBytes) return {413, R"({"is_verify":false,"reason":"body"})"};
        const auto answer =
            service_.adNetworkReport(body, header(protocol::kAdNetworkSignatureHeader).value_or(""));
        return {answer.status, answer.body};
    }
    auto admitted = admit(path, body, header);
    // admit returns either a finished refusal or a request for the service, so a refusal ends the
    // matter here.
    if (auto* refused = std::get_if<Answer>(&admitted)) return std::move(*refused);
    const auto& request = std::get<ServiceRequest>(admitted);
    return answerOf(request.api, service_.handle(request));
}

// Returns false without touching deliver when this request needs the synchronous way, and the
// caller must then use answerPost. True means that the answer comes through deliver, perhaps
// before this returns, perhaps later from the service's callback.
bool HttpFrontEnd::answerPostAsync(const Request& request, std::function<void(MakeReply)> deliver) {
    if (!service_.store().asynchronous()) return false;
    const std::string path = pathOf(request);
    if (path == protocol::kAdNetworkCallbackPath) return false;
    // An HttpReply can only be moved, because it owns a file; the shared pointer makes the closure
    // copyable all the same. The reply is moved out when the closure runs, so it may be run only
    // once.
    const auto now = [&deliver](HttpReply reply) {
        auto ready = std::make_shared<HttpReply>(std::move(reply));
        deliver([ready] { return std::move(*ready); });
    };
    try {
        auto admitted = admit(path, request.body(), headersOf(request));
        if (auto* refused = std::get_if<Answer>(&admitted)) {
            now(textReply(static_cast<unsigned>(refused->status), kJsonType, refused->body));
            return true;
        }
        // Copied out first, since the request is moved into the service below and the callback
        // still needs the operation.
        const auto api = std::get<ServiceRequest>(admitted).api;
        // The same bound as the worker pool's: requests waiting for their rules, running or queued.
        const std::size_t capacity =
            static_cast<std::size_t>(std::max(1, options_.workers)) + options_.maxQueued;
        // fetch_add returns the count before this request. With 4 workers and a queue of 100 the
        // capacity is 104: a previous count of 103 is taken, 104 is refused.
        bool taken = inRules_.fetch_add(1) < capacity;
        if (taken) {
            // The callback owns copies of deliver and the operation, because it may run after this
            // function has returned; the request object is not used there.
            taken =
                service_.handleAsync(std::move(std::get<ServiceRequest>(admitted)),
                                     [this, deliver, api](protocol::NetResponseData response) {
                                         // Released before the answer is delivered, so a slow
                                         // client reading its answer does not hold a place.
                                         inRules_.fetch_sub(1);
                                         // The envelope is written when the closure is run, not in
                                         // the callback itself.
                                         deliver([api, response = std::move(response)] {
                                             return textReply(200, kJsonType, answerOf(api, response).body);
                                         });
                                     });
        }
        // Covers both a full count and a refusal by the service. Taking the count back here relies
        // on handleAsync not calling the callback when it returns false.
        if (!taken) {
            inRules_.fetch_sub(1);
            spdlog::warn("the store's queue is full: {} refused", path);
            now(busyReply());
        }
    } catch (const std::exception& error) {
        spdlog::error("unexpected failure answering {}: {}", path, error.what());
        now(textReply(500, kJsonType, refusal(ErrorCode::Srv, "server failure", "服务器繁忙，请稍后再试")));
    }
    return true;
}

// Checks in a fixed order: the operation, the body size, the signature, then the JSON, so a body
// with a bad signature is never parsed. An unknown operation gets a 404; the later refusals travel
// with status 200 and put their error code in the envelope.
HttpFrontEnd::Admitted HttpFrontEnd::admit(const std::string& path, const std::string& body,
                                           const HeaderLookup& header) {
    const auto* entry = route(path);
    if (!entry) return Answer{404, refusal(ErrorCode::NotExist, "no such operation", "请求的服务不存在")};
    if (body.size() > options_.maxBodyBytes)
        return Answer{200, refusal(ErrorCode::Para, "body too large", "参数错误")};

    // Checked against the raw bytes as received, since JSON parsed and written again could differ
    // from what the client signed.
    const auto fault = protocol::verifySignature(options_.signKey, header, body, protocol::Clock::now(),
                                                 options_.dateWindow);
    if (fault != protocol::SignatureFault::none) {
        spdlog::warn("refused {}: {}", entry->name, protocol::signatureFaultText(fault));
        return Answer{200, refusal(ErrorCode::SignCheck, protocol::signatureFaultText(fault),
                                   "请求校验失败，请检查手机时间后重试")};
    }

    // With exceptions turned off, a syntax error yields a discarded value, which the next test
    // catches together with arrays and plain values.
    Json params = Json::parse(body, nullptr, false);
    if (params.is_discarded() || !params.is_object())
        return Answer{200, refusal(ErrorCode::Para, "body is not a JSON object", "参数错误")};
    if (nestedTooDeep(params))
        return Answer{200, refusal(ErrorCode::Para, "body nested too deep", "参数错误")};

    ServiceRequest request;
    request.api = entry->type;
    request.params = std::move(params);
    // A missing header becomes an empty string and is not refused here; whether an operation needs
    // a token is left to the service.
    request.token = header("X-Token-Id").value_or("");
    request.trace = header("x-b3-traceid").value_or("");
    request.date = header("Date").value_or("");
    return request;
}

// A failed operation is still an HTTP success: the client finds the error in the envelope. The
// catalogue lookup for the log is used unchecked, so api must come from a catalogue entry, as it
// does from admit.
HttpFrontEnd::Answer HttpFrontEnd::answerOf(protocol::ApiType api,
                                            const protocol::NetResponseData& response) {
    if (!response.ok())
        spdlog::info("{} answered {} ({})", protocol::findApi(api)->name, response.ret, response.msg);
    return {200, protocol::writeEnvelope(response)};
}

}  // namespace server
