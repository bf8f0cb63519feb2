/*
 * Holds the parts of an HTTP exchange that do not depend on the transport: header lookup, failure
 * wording and status names. Failure text is built from the virtual error() and status(), so each
 * kind of request reports in the same form.
 */
#include "engine/http/HttpRequest.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace engine {

HttpRequest::~HttpRequest() = default;

// Returns a pointer into `headers`, or null when absent; changing the vector can invalidate it.
// The four-iterator comparison also checks length, so "Content" does not match "Content-Type".
const std::string* HttpRequestSpec::header(std::string_view name) const {
    const auto sameName = [&](const HttpHeader& h) {
        return std::equal(h.name.begin(), h.name.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto found = std::find_if(headers.begin(), headers.end(), sameName);
    return found == headers.end() ? nullptr : &found->value;
}

std::string HttpRequest::failureText() const {
    // The transport error comes first because a transfer can break after a good status arrived.
    // Without one, 404 gives "HTTP/1.1 404 Not Found" and an unlisted 418 just "HTTP/1.1 418".
    if (!error().empty()) return error();
    const int code = status();
    if (code < 400) return {};
    const std::string_view reason = httpReasonPhrase(code);
    return reason.empty() ? fmt::format("HTTP/1.1 {}", code) : fmt::format("HTTP/1.1 {} {}", code, reason);
}

std::string_view httpReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return {};
    }
}

}  // namespace engine
