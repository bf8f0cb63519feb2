/*
 * Pins the exact text of a signed request, then checks the verifier against damaged ones.
 * Parameters become a JSON body, the body gives an MD5, and the MD5 is joined with verb, content
 * type, date and trace id into the string that is signed with HMAC-SHA1. The tests first take
 * these steps singly with literal results, then build whole header sets and expect a particular
 * fault for each spoiled part. A fixed time, key and trace id keep the signatures repeatable.
 */
#include "protocol/wire/RequestSigning.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace protocol {
namespace {

using namespace std::chrono_literals;

const auto kDecember18 = Clock::from_time_t(1766022600);  // Thu, 18 Dec 2025 01:50:00 GMT
constexpr std::string_view kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// The order of insertion matters: the MD5 and signature literals further down are computed over
// these three fields in this order, so swapping two lines changes both.
Json plantParams() {
    Json j = Json::object();
    j["field_index"] = 2;
    j["crop_index"] = 5;
    j["status"] = 1;
    return j;
}

TEST(RequestBody, KeepsInsertionOrderAndWritesFloatsWithADecimalPoint) {
    Json j = Json::object();
    j["z"] = 1;
    // Widened to a double, 0.3f would print as 0.30000001192092896; the encoder has to write the
    // shortest text that stands for the float. The 12.0f below must keep its ".0" and not turn
    // into an integer.
    j["amount"] = 0.3f;
    j["ecpm"] = 12.0f;
    j["crops"] = Json::array({3, 1});
    j["name"] = "番茄";
    EXPECT_EQ(encodeBody(j), R"({"z":1,"amount":0.3,"ecpm":12.0,"crops":[3,1],"name":"番茄"})");
    EXPECT_EQ(encodeBody(Json::object()), "{}");
    // A null value encodes like an empty object, so a request without parameters has one body
    // text, whichever way it was made.
    EXPECT_EQ(encodeBody(Json()), "{}");
}

TEST(RequestBody, Md5IsUppercaseHexOfTheBodyAndEmptyForNoParameters) {
    EXPECT_EQ(bodyMd5(encodeBody(plantParams())), "26949C49923B090DD7DF4EBA55452DE6");
    EXPECT_EQ(bodyMd5("{}"), "");
}

TEST(HttpDate, FormatsAndParsesRfc1123InGmt) {
    EXPECT_EQ(formatHttpDate(kDecember18), "Thu, 18 Dec 2025 01:50:00 GMT");
    EXPECT_EQ(parseHttpDate("Thu, 18 Dec 2025 01:50:00 GMT"), kDecember18);
    // The refused texts include a wrong zone, a weekday that does not fit the date, a day February
    // lacks, misplaced spaces, a one-digit hour and a misspelt month. The parser must therefore
    // check the calendar as well as the layout.
    for (const char* bad :
         {"", "Thu, 18 Dec 2025 01:50:00 UTC", "Fri, 18 Dec 2025 01:50:00 GMT",
          "Thu, 31 Feb 2025 01:50:00 GMT", "Thu,18 Dec 2025 01:50:00 GMT ", "Thu, 18 Dec 2025 1:50:00 GMT",
          "2025-12-18T01:50:00Z", "Thu, 18 Dex 2025 01:50:00 GMT"}) {
        EXPECT_FALSE(parseHttpDate(bad)) << bad;
    }
}

TEST(TraceId, IsTheLowercasedBase64OfFourLittleEndianBytes) {
    EXPECT_EQ(traceIdFromValue(0), "aaaaaa==");
    // The value 1 is the bytes 01 00 00 00, which is AQAAAA== in base64 and aqaaaa== in lower
    // case. In the same way -2 is FE FF FF FF and gives /v///w==.
    EXPECT_EQ(traceIdFromValue(1), "aqaaaa==");
    EXPECT_EQ(traceIdFromValue(-2), "/v///w==");
    EXPECT_EQ(traceIdFromValue(123456789), "fc1bbw==");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto trace = randomTraceId();
        EXPECT_TRUE(isWellFormedTraceId(trace)) << trace;
        seen.insert(trace);
    }
    // Lowercasing folds some different values into the same text, and random values can repeat, so
    // a few duplicates among the 200 are allowed.
    EXPECT_GT(seen.size(), 195u);
    // Well formed means already in lower case and with full padding; the first text fails on case,
    // the second lacks one "=".
    EXPECT_FALSE(isWellFormedTraceId("AQAAAA=="));
    EXPECT_FALSE(isWellFormedTraceId("aqaaaa="));
}

TEST(Signature, MatchesKnownHmacSha1Vectors) {
    EXPECT_EQ(signString("key", "The quick brown fox jumps over the lazy dog"),
              "3nybhbi3iqa8ino29wqQcBydtNk=");
    const std::string date = formatHttpDate(kDecember18);
    // An empty MD5 still keeps its own line, hence the two newlines after POST.
    EXPECT_EQ(stringToSign("POST", "", date, "aqaaaa=="),
              "POST\n\napplication/json; charset=utf-8\nThu, 18 Dec 2025 01:50:00 GMT\naqaaaa==");
    EXPECT_EQ(signString(kKey, stringToSign("POST", "", date, "aqaaaa==")), "NQSek4V2kU2WDPev7DP5xS2IDiU=");
    EXPECT_EQ(signString(kKey, stringToSign("POST", bodyMd5(encodeBody(plantParams())), date, "aqaaaa==")),
              "n3Qwgot35IsxJ6YGnrSYgB3Chp4=");
}

TEST(Signature, HeadersComeInTheirFixedOrder) {
    const auto headers = signatureHeaders(kKey, "{}", kDecember18, "aqaaaa==");
    // Content-MD5 is listed even when it is empty, and Authorization equals the signature computed
    // step by step in the test above, since date, trace id and body are the same.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"VERB", "POST"},
        {"Date", "Thu, 18 Dec 2025 01:50:00 GMT"},
        {"x-b3-traceid", "aqaaaa=="},
        {"CONTENT-TYPE", "application/json; charset=utf-8"},
        {"Content-MD5", ""},
        {"x-signaturemethod", "hmac-sha1"},
        {"Authorization", "NQSek4V2kU2WDPev7DP5xS2IDiU="}};
    EXPECT_EQ(headers, expected);
}

// One way to spoil a request. The headers are always signed with kKey over the untouched body,
// while key and body here are what the verifier is given, so a difference between the two sides is
// the tampering.
struct Tamper {
    const char* name;
    std::string key;
    std::string body;
    // Shifts the signing time against the verifier's clock; negative means signed in the past.
    std::chrono::seconds skew;
    std::string header;  // header to drop or replace
    std::string value;   // replacement; empty drops the header
    SignatureFault expected;
};

TEST(Signature, VerifierRefusesEveryTamperedPart) {
    const std::string body = encodeBody(plantParams());
    // The window is 600 seconds both ways: 540 passes, while 660 is refused on either side. The
    // expected faults also fix which check speaks first: an edited body reports md5Mismatch, and
    // "bqaaaa==" is a well-formed trace, so only the signature gives it away.
    const std::vector<Tamper> cases{
        {"untouched", std::string(kKey), body, 0s, "", "", SignatureFault::none},
        {"clock nine minutes off", std::string(kKey), body, 540s, "", "", SignatureFault::none},
        {"wrong key", "ZBCDEFGHIJKLMNOPQRSTUVWXYZ012345", body, 0s, "", "", SignatureFault::badSignature},
        {"edited body", std::string(kKey), R"({"field_index":3,"crop_index":5,"status":1})", 0s, "", "",
         SignatureFault::md5Mismatch},
        {"stale date", std::string(kKey), body, -660s, "", "", SignatureFault::staleDate},
        {"future date", std::string(kKey), body, 660s, "", "", SignatureFault::staleDate},
        {"no signature", std::string(kKey), body, 0s, "Authorization", "", SignatureFault::missingHeader},
        {"no date", std::string(kKey), body, 0s, "Date", "", SignatureFault::missingHeader},
        {"no MD5 for a body with parameters", std::string(kKey), body, 0s, "Content-MD5", "",
         SignatureFault::md5Mismatch},
        {"date not RFC 1123", std::string(kKey), body, 0s, "Date", "2025-12-18 01:50:00",
         SignatureFault::badDate},
        {"other verb", std::string(kKey), body, 0s, "VERB", "GET", SignatureFault::wrongVerb},
        {"other method", std::string(kKey), body, 0s, "x-signaturemethod", "hmac-md5",
         SignatureFault::wrongMethod},
        {"other trace", std::string(kKey), body, 0s, "x-b3-traceid",
         "bqaaaa==", SignatureFault::badSignature},
        {"malformed trace", std::string(kKey), body, 0s, "x-b3-traceid", "not-a-trace",
         SignatureFault::badTrace},
    };
    for (const auto& c : cases) {
        auto headers = signatureHeaders(kKey, body, kDecember18 + c.skew, "aqaaaa==");
        std::map<std::string, std::string> lookup;
        for (const auto& [name, value] : headers) lookup[name] = value;
        // The header is altered after signing, so Authorization still belongs to the original
        // values.
        if (!c.header.empty()) {
            if (c.value.empty()) {
                lookup.erase(c.header);
            } else {
                lookup[c.header] = c.value;
            }
        }
        // An absent header is reported as nullopt, which the verifier must tell apart from a
        // present one. The map matches names exactly, so the verifier has to ask in the spelling
        // that signatureHeaders uses.
        const HeaderLookup header = [&](std::string_view name) -> std::optional<std::string> {
            const auto it = lookup.find(std::string(name));
            if (it == lookup.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(verifySignature(c.key, header, c.body, kDecember18, 600s), c.expected) << c.name;
    }
}

TEST(Signature, AnEmptyMd5HeaderThatGotDroppedStillVerifies) {
    // HTTP clients drop headers with empty values; for `{}` the signed MD5 line is empty anyway.
    std::map<std::string, std::string> lookup;
    for (const auto& [name, value] : signatureHeaders(kKey, "{}", kDecember18, "aqaaaa=="))
        lookup[name] = value;
    lookup.erase("Content-MD5");
    const HeaderLookup header = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = lookup.find(std::string(name));
        if (it == lookup.end()) return std::nullopt;
        return it->second;
    };
    // The absent header counts as an empty MD5 and agrees with `{}`. The same loss with parameters
    // in the body is an md5Mismatch in the table above.
    EXPECT_EQ(verifySignature(kKey, header, "{}", kDecember18, 600s), SignatureFault::none);
}

}  // namespace
}  // namespace protocol
