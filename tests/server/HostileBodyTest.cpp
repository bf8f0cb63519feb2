/*
 * Sends 1500 generated requests to the HTTP front end and checks that it copes with whatever the
 * bodies contain. The front end is called directly, without a socket, and passes requests on to
 * the fixture's service. The generators build on each other: a body is usually an object, whose
 * values may again be lists or objects down to a limited depth. The headers are signed properly,
 * so that requests get past the signature check and reach the code that reads the body.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "protocol/wire/ErrorCode.h"
#include "protocol/wire/RequestSigning.h"
#include "server/net/HttpFrontEnd.h"
#include "server/support/LiveServer.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

// Correctly signed requests with random members, random types and random bytes, to every path: each
// one gets an envelope with a known code, and the books still hold afterwards.
class HostileBodies : public ServiceFixture {
  protected:
    // The fixed seed makes the sequence repeatable, so a failing request comes up again in the
    // next run.
    std::mt19937 rng{20260302};
    // Both ends are included, so an index needs size - 1 as its upper end.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    Json randomValue(int depth) {
        // Cases 10 and 11 nest one level deeper. Beyond depth 2 they can no longer be drawn, which
        // ends the recursion.
        switch (pick(0, depth > 2 ? 9 : 11)) {
            case 0:
                return pick(-3, 30);
            case 1:
                return static_cast<std::int64_t>(INT64_MAX);
            case 2:
                // One below the smallest 32-bit integer. The cast comes before the subtraction,
                // which would overflow in an int.
                return static_cast<std::int64_t>(INT32_MIN) - 1;
            case 3:
                return static_cast<float>(pick(-100, 100)) / 3.0f;
            case 4:
                // Close to the largest float and far beyond the range of a 64-bit integer.
                return 3.0e38f;
            case 5:
                return std::string(static_cast<std::size_t>(pick(0, 300)), 'x');
            case 6:
                return "番茄\u0000\xF0\x9F\x8D\x85";
            case 7:
                return pick(0, 1) == 1;
            case 8:
                return Json();
            case 9:
                // A digit as text, for members that expect a number.
                return std::to_string(pick(0, 9));
            case 10: {
                Json list = Json::array();
                for (int i = pick(0, 5); i > 0; --i) list.push_back(randomValue(depth + 1));
                return list;
            }
            default:
                return randomObject(depth + 1);
        }
    }

    Json randomObject(int depth) {
        static const char* const names[] = {
            "field_index", "crop_index", "status",        "event",        "shelf_id",      "crop_type",
            "position",    "crops",      "type",          "index",        "money",         "amount",
            "code",        "token",      "task_id",       "receive_type", "inc",           "ecpm",
            "trans_id",    "ad_id",      "gromore_ad_id", "time",         "field_indexes", "crop",
            "weight",      "role",       "version",       "os_type",      "tip_type",      "e",
            "uid",         "unknown"};
        Json j = Json::object();
        // A name drawn twice overwrites its earlier value, so the object may have fewer members
        // than were drawn.
        for (int i = pick(0, 7); i > 0; --i) j[names[pick(0, std::size(names) - 1)]] = randomValue(depth);
        return j;
    }

    // One body in ten is random bytes and one is JSON cut at a random point, possibly at its very
    // end. The other eight are complete objects, so most requests get as far as the checks on
    // single members.
    std::string randomBody() {
        switch (pick(0, 9)) {
            case 0: {
                std::string bytes(static_cast<std::size_t>(pick(0, 200)), '\0');
                for (char& c : bytes) c = static_cast<char>(pick(0, 255));
                return bytes;
            }
            case 1: {
                const std::string text = randomObject(0).dump();
                return text.substr(0, static_cast<std::size_t>(pick(0, static_cast<int>(text.size()))));
            }
            default:
                return randomObject(0).dump();
        }
    }
};

TEST_P(HostileBodies, EveryRequestGetsAnEnvelopeWithAKnownCode) {
    TempDir dir;
    DataFolder folder(dir.path());
    folder.prepare();
    FrontEndOptions options;
    options.certFile = folder.certFile();
    options.keyFile = folder.keyFile();
    // The same key signs the requests below.
    options.signKey = "HOSTILEKEY0123456789ABCDEFGHIJKL";
    HttpFrontEnd front(*service, options);
    // Gives the requests a valid token and a player with stock to act on.
    login();
    growAndHarvest();

    const auto catalogue = protocol::apiCatalogue();
    int accepted = 0;
    for (int i = 0; i < 1500; ++i) {
        const auto& entry =
            catalogue[static_cast<std::size_t>(pick(0, static_cast<int>(catalogue.size()) - 1))];
        // The paths of the log host are served under a prefix of their own.
        const std::string path =
            std::string(entry.host == protocol::HostKind::log ? "/logs/auth" : "") + std::string(entry.path);
        const std::string body = randomBody();
        std::map<std::string, std::string> headers;
        // The signature covers this very body and the current time, with a new trace id per
        // request, so it has to be made anew in each round.
        for (const auto& [name, value] : protocol::signatureHeaders(
                 options.signKey, body, protocol::Clock::now(), protocol::randomTraceId()))
            headers[name] = value;
        // One request in 21 goes out with an empty token.
        headers["X-Token-Id"] = pick(0, 20) == 0 ? "" : token;
        const auto answer =
            front.handlePost(path, body, [&](std::string_view name) -> std::optional<std::string> {
                const auto it = headers.find(std::string(name));
                if (it == headers.end()) return std::nullopt;
                return it->second;
            });
        // A refusal is also an HTTP 200, with its code inside the envelope.
        ASSERT_EQ(answer.status, 200) << path;
        protocol::NetResponseData envelope;
        ASSERT_NO_THROW(envelope = protocol::parseEnvelope(answer.body)) << answer.body;
        EXPECT_TRUE(protocol::isErrorCode(envelope.ret)) << path << " " << body << " -> " << answer.body;
        // Srv is itself a known code, so the check above lets it pass. It is excluded here because
        // a body alone must not bring the server to an internal error.
        EXPECT_NE(envelope.ret, static_cast<int>(protocol::ErrorCode::Srv))
            << path << " " << body << " -> " << envelope.msg;
        if (envelope.ok()) ++accepted;
        // A successful refresh hands out a new token, which the following requests have to carry.
        if (entry.type == ApiType::refreshInfo && envelope.ok())
            token = envelope.data["token"].get<std::string>();
    }
    // Without one accepted request the run would have exercised refusals alone.
    EXPECT_GT(accepted, 0);
    expectBooksHold();
}

VEGSTALL_ON_EVERY_STORE(HostileBodies);

}  // namespace
}  // namespace server::testing
