#pragma once
// One asynchronous HTTP transfer as the game sees it: sent through an HttpTransport, then looked at once
// per frame until done(). Nothing here blocks; answers arrive on the transport's poll().
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name, value;
};

struct HttpRequestSpec {
    std::string method = "POST";
    std::string url;
    std::vector<HttpHeader> headers;  // sent in this order, duplicates included
    std::string body;
    float timeoutSeconds = 10;
    // Streaming receive: when set, the answer body goes here block by block instead of into body();
    // returning false aborts the transfer.
    std::function<bool(std::string_view chunk)> onReceive;
    // Called once, before the first block, when the status line and headers are in (length absent if the
    // server did not announce one).
    std::function<void(int status, std::optional<std::int64_t> contentLength)> onResponseStart;

    // The first header of that name, compared without regard to case.
    const std::string* header(std::string_view name) const;
};

class HttpRequest {
  public:
    virtual ~HttpRequest();
    virtual bool done() const = 0;
    // The HTTP status that arrived, 0 when none did (no connection, time-out before the answer).
    virtual int status() const = 0;
    // Why the transfer did not complete (no connection, time-out, abort); empty when the answer arrived.
    virtual const std::string& error() const = 0;
    // The answer body; empty while not done and when onReceive streamed it.
    virtual const std::string& body() const = 0;
    // Ends the transfer at once; no callback of the request runs afterwards.
    virtual void abort() = 0;

    // The failure the way the game reports it: the transport error, else "HTTP/1.1 <status> <reason>" for
    // a status of 400 or more, else empty (success).
    std::string failureText() const;
};

// "Not Found" for 404 and so on; empty for a status without a well-known reason.
std::string_view httpReasonPhrase(int status);

}  // namespace engine
