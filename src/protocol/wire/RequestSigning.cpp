/*
 * Builds the header set that signs a POST and checks the same set on the receiving side. Both
 * directions go through bodyMd5, stringToSign and signString, so a change to any of these changes
 * signer and verifier together. The body enters the signature through its MD5, the moment through
 * the date text and the single request through its trace id. signatureHeaders derives each of
 * these values once and uses it both as a header and as a signed line; verifySignature rebuilds
 * the signed text from the received header values and reports the first check that fails.
 */
#include "protocol/wire/RequestSigning.h"

#include <array>
#include <cctype>
#include <climits>
#include <ctime>
#include <random>

#include "engine/crypto/Crypto.h"

namespace protocol {

namespace {

// Indexed by tm_wday, where Sunday is 0, so the order must stay. Fixed English names keep the text
// independent of the process locale.
constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Accepts digits only, so a sign or a space inside a field is refused. "2025" builds up as 2, 20,
// 202, 2025. After a failure `out` may hold a partial value, and callers must not use it. Callers
// ask for two or four digits, which an int holds easily.
bool readNumber(std::string_view text, std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    out = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char, which a byte above 127
        // becomes where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string bodyMd5(std::string_view body) {
    // The comparison is byte for byte with the form encodeBody gives an empty dictionary. A body
    // such as "{ }" would be hashed like any other.
    if (body == "{}") return {};
    return engine::md5HexUpper(body);
}

std::string formatHttpDate(Clock::time_point when) {
    const std::time_t seconds = Clock::to_time_t(when);
    std::tm tm{};
    // gmtime_r fills the caller's struct, so concurrent requests do not share a static result as
    // they would with gmtime.
    gmtime_r(&seconds, &tm);
    char buffer[40];
    // tm_year counts from 1900, so 125 prints as 2025. The text carries whole seconds; a time
    // formatted and parsed again loses its fraction.
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::optional<Clock::time_point> parseHttpDate(std::string_view text) {
    // "Thu, 18 Dec 2025 01:50:00 GMT": fixed width, 29 characters.
    if (text.size() != 29) return std::nullopt;
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The offsets follow the fixed layout: day at 5, month name at 8, year at 12, then hour,
    // minute and second at 17, 20 and 23. The weekday, the separators and "GMT" are left to the
    // comparison at the end.
    if (!readNumber(text, 5, 2, day) || !readNumber(text, 12, 4, year) || !readNumber(text, 17, 2, hour) ||
        !readNumber(text, 20, 2, minute) || !readNumber(text, 23, 2, second))
        return std::nullopt;
    int month = -1;
    for (int i = 0; i < 12; ++i) {
        if (text.substr(8, 3) == kMonths[static_cast<std::size_t>(i)]) month = i;
    }
    if (month < 0) return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the local zone. It also normalises
    // instead of failing: 31 Feb 2025 becomes 3 Mar 2025, which then formats to a different text.
    const std::time_t seconds = timegm(&tm);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    const auto when = Clock::from_time_t(seconds);
    // Writing it back catches out-of-range fields (31 Feb) and a wrong weekday or separators.
    if (formatHttpDate(when) != text) return std::nullopt;
    return when;
}

std::string traceIdFromValue(std::int32_t value) {
    // Going through unsigned makes the shifts well defined for negative values and fixes the byte
    // order on any machine. Value 1 gives the bytes 01 00 00 00, Base64 "AQAAAA==", and finally
    // "aqaaaa==".
    const auto bits = static_cast<std::uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    std::string encoded = engine::base64Encode(bytes);
    // Lower-casing merges letters that Base64 keeps apart, so the id cannot be decoded back to its
    // value, and different values can share an id.
    for (char& c : encoded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return encoded;
}

std::string randomTraceId() {
    // One generator per thread, seeded on that thread's first call, so no lock is needed around
    // its state.
    thread_local std::mt19937 generator{std::random_device{}()};
    // Both bounds of the distribution are inclusive, hence the minus one to leave INT32_MAX out.
    std::uniform_int_distribution<std::int32_t> draw(INT32_MIN, INT32_MAX - 1);
    return traceIdFromValue(draw(generator));
}

bool isWellFormedTraceId(std::string_view trace) {
    // Four bytes always encode to six Base64 characters and two padding signs.
    if (trace.size() != 8 || trace.substr(6) != "==") return false;
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = trace[i];
        const bool fits = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!fits) return false;
    }
    return true;
}

std::string stringToSign(std::string_view verb, std::string_view md5, std::string_view date,
                         std::string_view trace) {
    // Verification passes the Content-MD5 as received, possibly in lower case; raising it here
    // gives the same signed line as the signer's.
    std::string upperMd5(md5);
    for (char& c : upperMd5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string out;
    // The extra 4 is for the four line feeds between the five lines.
    out.reserve(verb.size() + upperMd5.size() + kSignedContentType.size() + date.size() + trace.size() + 4);
    out.append(verb).append("\n").append(upperMd5).append("\n").append(kSignedContentType).append("\n");
    out.append(date).append("\n").append(trace);
    return out;
}

std::string signString(std::string_view key, std::string_view toSign) {
    return engine::base64Encode(engine::hmacSha1(key, toSign));
}

HeaderList signatureHeaders(std::string_view key, std::string_view body, Clock::time_point now,
                            std::string_view trace) {
    // `body` must be the exact bytes that are sent: serialising the parameters again with any
    // difference would break the MD5 match at the receiver.
    const std::string md5 = bodyMd5(body);
    const std::string date = formatHttpDate(now);
    HeaderList headers;
    headers.emplace_back("VERB", "POST");
    headers.emplace_back("Date", date);
    headers.emplace_back("x-b3-traceid", std::string(trace));
    headers.emplace_back("CONTENT-TYPE", std::string(kSignedContentType));
    headers.emplace_back("Content-MD5", md5);
    headers.emplace_back("x-signaturemethod", std::string(kSignatureMethod));
    headers.emplace_back("Authorization", signString(key, stringToSign("POST", md5, date, trace)));
    return headers;
}

std::string_view signatureFaultText(SignatureFault fault) {
    // There is no default case, so the compiler can warn when a new fault has no text. The final
    // return serves values outside the enumeration. The views point at literals and stay valid.
    switch (fault) {
        case SignatureFault::none:
            return "ok";
        case SignatureFault::missingHeader:
            return "signature header missing";
        case SignatureFault::wrongVerb:
            return "verb is not POST";
        case SignatureFault::wrongMethod:
            return "signature method is not hmac-sha1";
        case SignatureFault::md5Mismatch:
            return "Content-MD5 does not match the body";
        case SignatureFault::badDate:
            return "Date is not an RFC 1123 GMT date";
        case SignatureFault::staleDate:
            return "Date outside the accepted window";
        case SignatureFault::badTrace:
            return "trace id malformed";
        case SignatureFault::badSignature:
            return "signature mismatch";
    }
    return "unknown";
}

SignatureFault verifySignature(std::string_view key, const HeaderLookup& header, std::string_view body,
                               Clock::time_point now, std::chrono::seconds window) {
    const auto verb = header("VERB");
    const auto date = header("Date");
    const auto trace = header("x-b3-traceid");
    // An empty Content-MD5 (no parameters) may arrive as no header at all; the signature covers the
    // empty line either way.
    const auto md5 = std::optional<std::string>(header("Content-MD5").value_or(""));
    const auto method = header("x-signaturemethod");
    const auto signature = header("Authorization");
    if (!verb || !date || !trace || !md5 || !method || !signature) return SignatureFault::missingHeader;
    if (*verb != "POST") return SignatureFault::wrongVerb;
    if (!equalsIgnoringCase(*method, kSignatureMethod)) return SignatureFault::wrongMethod;
    // The signature covers the MD5 line and not the body itself, so this check is what ties the
    // body to the signature. An empty MD5 matches only the body "{}".
    if (!equalsIgnoringCase(*md5, bodyMd5(body))) return SignatureFault::md5Mismatch;
    const auto when = parseHttpDate(*date);
    if (!when) return SignatureFault::badDate;
    // The window applies in both directions, for clocks that run ahead as well as behind. A date
    // exactly `window` away still passes.
    if (*when > now + window || *when < now - window) return SignatureFault::staleDate;
    if (!isWellFormedTraceId(*trace)) return SignatureFault::badTrace;
    // Built from the date text as received, not from the parsed time. The content type line comes
    // from the constant, so the request's own content type header plays no part.
    const std::string expected = signString(key, stringToSign("POST", *md5, *date, *trace));
    if (!engine::constantTimeEqual(expected, *signature)) return SignatureFault::badSignature;
    return SignatureFault::none;
}

}  // namespace protocol
