#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/Json.h"
#include "protocol/wire/RequestBody.h"

namespace protocol {

// The content type as covered by the signature (with a space), which differs from the one in the
// ordinary "Content-Type" header ("application/json;charset=utf-8").
inline constexpr std::string_view kSignedContentType = "application/json; charset=utf-8";
inline constexpr std::string_view kPlainContentType = "application/json;charset=utf-8";
inline constexpr std::string_view kSignatureMethod = "hmac-sha1";

using Clock = std::chrono::system_clock;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// MD5 of the exact body bytes as 32 uppercase hex digits; empty text for the empty dictionary `{}`, so
// the signed MD5 line of a request without parameters is empty.
std::string bodyMd5(std::string_view body);

// RFC 1123 in GMT with English names: "Thu, 18 Dec 2025 01:50:00 GMT".
std::string formatHttpDate(Clock::time_point when);
// The inverse; none for any text that is not exactly that form.
std::optional<Clock::time_point> parseHttpDate(std::string_view text);

// The four little-endian bytes of the value in Base64, lower-cased (8 characters ending in "==").
std::string traceIdFromValue(std::int32_t value);
// A trace id from a uniformly drawn value below INT32_MAX.
std::string randomTraceId();
// True for text that traceIdFromValue can produce.
bool isWellFormedTraceId(std::string_view trace);

// The five lines VERB, MD5, content type, DATE, TRACE joined by line feeds (none after the last).
std::string stringToSign(std::string_view verb, std::string_view md5, std::string_view date,
                         std::string_view trace);
// Base64 of HMAC-SHA1 over the string, keyed with the signing key (28 characters).
std::string signString(std::string_view key, std::string_view toSign);

// The signature headers of one POST, in their fixed order: VERB, Date, x-b3-traceid, CONTENT-TYPE,
// Content-MD5, x-signaturemethod, Authorization.
HeaderList signatureHeaders(std::string_view key, std::string_view body, Clock::time_point now,
                            std::string_view trace);

// Why a request's signature was refused.
enum class SignatureFault {
    none,
    missingHeader,
    wrongVerb,
    wrongMethod,
    md5Mismatch,
    badDate,
    staleDate,
    badTrace,
    badSignature,
};

std::string_view signatureFaultText(SignatureFault fault);

// Looks a request header up by name, ignoring case; none when absent.
using HeaderLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Checks everything a signed request carries except the replay of its trace id, which needs the
// verifier's memory: the headers are present (an absent Content-MD5 counts as empty), VERB is POST,
// Content-MD5 matches the body, the date lies within `window` of `now`, the trace id is well formed and the
// signature matches under `key`.
SignatureFault verifySignature(std::string_view key, const HeaderLookup& header, std::string_view body,
                               Clock::time_point now, std::chrono::seconds window);

}  // namespace protocol
