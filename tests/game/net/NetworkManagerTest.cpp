/*
 * Checks the request executor from queueing to delivery: what is sent and in which order, how it
 * is signed, how answers and failures reach the callback and the player, and which host is chosen.
 * Requests added through the manager wait for a frame, go out within per-frame and in-flight
 * limits, and are answered in a later frame once the scripted network has a reply. The app's own
 * clock drives dates and delays, so times are exact. The last tests use a small model of their own
 * to reach retries and local answers, which the game's requests do not use here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "game/net/GameRequests.h"
#include "game/net/NetFixture.h"
#include "game/platform/PlatformManager.h"
#include "protocol/records/NormalResult.h"
#include "protocol/wire/RequestSigning.h"

namespace {

using game::GameApi;
using game::GameApiModel;
using game::NetError;
using game::NetResponseData;
using nettest::NetFixture;
using protocol::ApiType;
using protocol::Json;
using protocol::NormalResult;

// Counting the calls separates a request that was never answered from one answered with empty
// values, which the two optionals alone could not show.
struct Outcome {
    int calls = 0;
    std::optional<NetResponseData<NormalResult>> response;
    std::optional<NetError> error;
};

// The callback writes through a reference, so the Outcome must outlive the request; the tests
// declare it before queueing.
std::shared_ptr<GameApiModel<NormalResult>> model(ApiType type, Json params, Outcome& out) {
    return std::make_shared<GameApiModel<NormalResult>>(GameApi(type, std::move(params)),
                                                        [&out](auto response, auto error) {
                                                            ++out.calls;
                                                            out.response = std::move(response);
                                                            out.error = std::move(error);
                                                        });
}

// Keeps order, spelling and repeats, so the comparison covers the header list exactly as it is
// sent.
std::vector<std::string> headerNames(const engine::HttpRequestSpec& requestSpec) {
    std::vector<std::string> names;
    for (const auto& h : requestSpec.headers) names.push_back(h.name);
    return names;
}

using NetworkManagerQueue = NetFixture;

// Queueing alone sends nothing; one frame then starts both requests in the order they were added.
TEST_F(NetworkManagerQueue, RequestsOfOneTickGoOutTogetherFirstAddedFirstWithTheFullHeaderList) {
    Outcome first, second;
    Json params = Json::object();
    params["field_index"] = 2;
    // A float widened to double would show extra digits; the body must still read 0.3.
    params["ecpm"] = 0.3f;
    manager().addRequest(model(ApiType::fieldUpdate, params, first));
    manager().addRequest(model(ApiType::taskList, Json::object(), second));
    EXPECT_TRUE(app.http().sent().empty()) << "nothing goes out before the executor's tick";
    app.frame();
    const auto& sent = app.http().sent();
    ASSERT_EQ(sent.size(), 2u);
    // The desktop register answer reports a test build, so the test host is in use.
    EXPECT_EQ(sent[0].url, "https://test.game.example/plant/update");
    EXPECT_EQ(sent[1].url, "https://test.game.example/task/list");
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, R"({"field_index":2,"ecpm":0.3})");
    EXPECT_EQ(sent[1].body, "{}");
    EXPECT_EQ(sent[0].timeoutSeconds, 10.f);
    // Content-Type and CONTENT-TYPE are separate entries, the first and the sixth, and both must
    // be present.
    const std::vector<std::string> expected{"Content-Type",
                                            "Accept",
                                            "VERB",
                                            "Date",
                                            "x-b3-traceid",
                                            "CONTENT-TYPE",
                                            "Content-MD5",
                                            "x-signaturemethod",
                                            "Authorization",
                                            "X-Platform",
                                            "api-ver",
                                            "plat",
                                            "uid",
                                            "X-Token-Id",
                                            "x-common-params",
                                            "ver",
                                            "td-black-box",
                                            "shumeng-did"};
    EXPECT_EQ(headerNames(sent[0]), expected);
    // These two are read by position because their names differ only in case. Their values differ
    // by the space after the semicolon, and the signature uses the second form.
    EXPECT_EQ(sent[0].headers[0].value, "application/json;charset=utf-8");
    EXPECT_EQ(sent[0].headers[5].value, "application/json; charset=utf-8");
    // The digest is taken over the very text that was sent, so any change to the body after
    // signing would break it.
    EXPECT_EQ(*sent[0].header("Content-MD5"), engine::md5HexUpper(sent[0].body));
    EXPECT_EQ(*sent[0].header("uid"), "editor000000000");
    EXPECT_EQ(*sent[0].header("td-black-box"), "blackbox00000000");
    EXPECT_EQ(*sent[0].header("shumeng-did"), "digit00000000");
}

// An empty dictionary is sent as "{}" but signed as if there were no body: the Content-MD5 header
// and its line in the signed text are both empty.
TEST_F(NetworkManagerQueue, SignatureCoversTheSentBodyAndAnEmptyDictionarySignsAnEmptyMd5Line) {
    Outcome out;
    manager().addRequest(model(ApiType::unlockGuide, Json::object(), out));
    app.frame();
    const auto& requestSpec = app.http().sent().at(0);
    EXPECT_EQ(*requestSpec.header("Content-MD5"), "");
    EXPECT_EQ(*requestSpec.header("VERB"), "POST");
    EXPECT_EQ(*requestSpec.header("x-signaturemethod"), "hmac-sha1");
    EXPECT_EQ(*requestSpec.header("Date"), "Tue, 23 Dec 2025 02:00:00 GMT");
    // The signed text is verb, body digest, content type, date and trace id, joined by line
    // breaks. With an empty digest, "POST" is followed by two breaks in a row; dropping the empty
    // line would give a different signature.
    const std::string toSign = "POST\n\napplication/json; charset=utf-8\n" + *requestSpec.header("Date") +
                               "\n" + *requestSpec.header("x-b3-traceid");
    EXPECT_EQ(*requestSpec.header("Authorization"),
              engine::base64Encode(engine::hmacSha1(nettest::kSignKey, toSign)));
    EXPECT_TRUE(protocol::isWellFormedTraceId(*requestSpec.header("x-b3-traceid")));
    // And the server's check agrees.
    auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        const std::string* value = requestSpec.header(name);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    // The check is given the app's clock, since the Date header follows that clock and not the
    // machine's; real time would fall outside the 300 seconds.
    EXPECT_EQ(protocol::verifySignature(
                  nettest::kSignKey, lookup, requestSpec.body,
                  protocol::Clock::time_point(std::chrono::milliseconds(app.clock().nowMillis())),
                  std::chrono::seconds(300)),
              protocol::SignatureFault::none);
}

// Both requests have the same path, body and date, so the trace id is the only signed part that
// can make the signatures differ.
TEST_F(NetworkManagerQueue, TwoSendsInOneSecondDifferInTraceAndSignature) {
    Outcome a, b;
    manager().addRequest(model(ApiType::unlockGuide, Json::object(), a));
    manager().addRequest(model(ApiType::unlockGuide, Json::object(), b));
    app.frame();
    const auto& sent = app.http().sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(*sent[0].header("Date"), *sent[1].header("Date"));
    EXPECT_NE(*sent[0].header("x-b3-traceid"), *sent[1].header("x-b3-traceid"));
    EXPECT_NE(*sent[0].header("Authorization"), *sent[1].header("Authorization"));
}

TEST_F(NetworkManagerQueue, ARequestThatCannotBeEncodedFailsAloneAndAPaymentOfTheSameTickGoesOut) {
    Outcome before, bad, after;
    // The bytes ff and fe never occur in valid UTF-8, so this value cannot be written as JSON
    // text.
    const std::string invalid = "dev\xff\xfe-id";  // a device id from the native layer, not UTF-8
    manager().addRequest(model(ApiType::taskList, Json::object(), before));
    // The bad request sits between two good ones, so the test notices both a tick that stops at
    // the failure and one that drops what came before.
    manager().addRequest(model(ApiType::wareHouseList, Json{{"uid", invalid}}, bad));
    manager().addRequest(model(ApiType::collectMoney, Json{{"crops", Json::array({1, 2})}}, after));
    app.frame();
    ASSERT_EQ(app.http().sent().size(), 2u) << "the others of the tick still go out";
    EXPECT_NE(app.http().sent()[0].url.find("/task/list"), std::string::npos);
    EXPECT_NE(app.http().sent()[1].url.find("/customer/pay"), std::string::npos);
    // No reply has been given yet, so this call comes from the failed encoding itself, within the
    // same frame.
    EXPECT_EQ(bad.calls, 1) << "the bad request hears of its failure";
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(toast(), "网络异常，请检查您的网络设置");
    // The path is logged so that the failing request can be found, while the offending value stays
    // out of the log.
    EXPECT_TRUE(app.log().contains("/warehouse/list"));
    for (const auto& entry : app.log().entries())
        EXPECT_EQ(entry.text.find("dev\xff"), std::string::npos) << "the value is never logged";
    // An answered request leaves the pending list, so answering the higher index first keeps index
    // 0 pointing at the task list.
    app.http().reply(1, {200, nettest::okEnvelope(), ""});
    app.http().reply(0, {200, nettest::okEnvelope(), ""});
    app.frames(2);
    EXPECT_EQ(before.calls, 1);
    EXPECT_EQ(after.calls, 1);
    EXPECT_FALSE(after.error);
}

// The body never uses an exponent, and whole numbers keep their ".0": 1e6 becomes 1000000.0 and
// 5e-5 becomes 0.00005.
TEST_F(NetworkManagerQueue, FloatsGoOutInPlainDecimalNotation) {
    const std::pair<float, const char*> cases[] = {
        {1e6f, R"({"v":1000000.0})"}, {5e-5f, R"({"v":0.00005})"}, {12.f, R"({"v":12.0})"},
        {0.3f, R"({"v":0.3})"},       {-2.5f, R"({"v":-2.5})"},
    };
    for (auto [value, body] : cases) {
        Outcome out;
        manager().addRequest(model(ApiType::drawCashAdd, Json{{"v", value}}, out));
        app.frame();
        EXPECT_EQ(app.http().sent().back().body, body);
        app.http().reply(0, {200, nettest::okEnvelope(), ""});
        app.frames(2);
    }
}

// A thousand requests queued at once must not all start in one frame. The limits are read from the
// manager, so the test holds when they are tuned.
TEST_F(NetworkManagerQueue, ABurstIsSpreadOverFramesInOrder) {
    std::vector<int> order;
    constexpr int kBurst = 1000;
    // The index goes into the body as inc, which lets the send order be checked afterwards from
    // the recorded requests.
    for (int i = 0; i < kBurst; ++i)
        manager().addRequest(std::make_shared<GameApiModel<NormalResult>>(
            GameApi(ApiType::countAdd, Json{{"inc", i}}), [&order, i](auto, auto) { order.push_back(i); }));
    app.frame();
    const std::size_t first = app.http().sent().size();
    EXPECT_GE(first, static_cast<std::size_t>(manager().minStartsPerFrame));
    EXPECT_LE(first, static_cast<std::size_t>(manager().maxStartsPerFrame));
    EXPECT_LE(first, static_cast<std::size_t>(manager().maxInFlight));
    // The bound of 2000 frames turns a stalled queue into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 2000 && order.size() < kBurst; ++i) {
        // receiveList holds the requests that were sent and not yet answered, so its size is what
        // the in-flight limit applies to.
        EXPECT_LE(manager().receiveList.size(), static_cast<std::size_t>(manager().maxInFlight));
        const std::size_t pending = app.http().pending().size();
        for (std::size_t k = 0; k < pending; ++k) app.http().reply(k, {200, nettest::okEnvelope(), ""});
        app.frame();
    }
    // This has to stop the test on failure, because the loop below indexes the sent list up to the
    // full burst.
    ASSERT_EQ(app.http().sent().size(), static_cast<std::size_t>(kBurst));
    // Only the number of answers is checked, since answers that finish in one frame do not come
    // back in send order.
    EXPECT_EQ(order.size(), static_cast<std::size_t>(kBurst)) << "every request answered";
    for (int i = 0; i < kBurst; ++i)
        ASSERT_EQ(Json::parse(app.http().sent()[static_cast<std::size_t>(i)].body)["inc"], i) << "order kept";
}

// The summary is plain key=value text in a fixed order. Values are not escaped, so the space in
// "Stage Editor" and the star in the resolution stay, and an empty imei keeps its key.
TEST_F(NetworkManagerQueue, CommonParamsListTheDeviceSummaryInOrder) {
    game::DeviceInfo info = game::NetworkManager::deviceInfo();
    // version_code appears under the key buildNum, while version_name keeps its own name.
    info.version_code = "7";
    info.os_version = "13";
    info.imei = "";
    game::NetworkManager::setDeviceInfo(info);
    EXPECT_EQ(
        game::NetworkManager::defaultXCommonParamValue(),
        "uid=editor000000000&version_name=1.0.0&buildNum=7&os_version=13&channel=parent_develop_store"
        "&device=Stage Editor&brand=Editor&resolution=750*1334&net=wifi&plat=Android&pf=4&product=tarnapp"
        "&oa_id=oaid00000000&imei=");
}

// One reply together with everything it must cause. The message passed to the callback and the
// toast are separate fields because they often differ.
struct AnswerCase {
    const char* name;
    engine::ScriptedReply reply;
    int code;           // of the error passed to the callback
    const char* msg;    // of that error
    bool envelope;      // the parsed envelope reaches the callback
    const char* toast;  // what the player sees
};

TEST_F(NetworkManagerQueue, FailuresReachTheCallbackAndThePlayer) {
    // A readable refusal gives the envelope's ret and its player text, 62 rather than HTTP 200.
    // Without a usable envelope the code is the HTTP status, or 0 when there was no connection. A
    // ret of 0 keeps the server's text for the callback but shows the player the general network
    // toast. In the last row ret 1 means success, yet data is an array where a record is expected,
    // so the whole answer counts as invalid.
    const AnswerCase cases[] = {
        {"no connection",
         {0, "", "Couldn't connect to server"},
         0,
         "Couldn't connect to server",
         false,
         "网络异常，请检查您的网络设置"},
        {"server refusal",
         {200, nettest::refusal(62, "dup", "今日已提现"), ""},
         62,
         "今日已提现",
         true,
         "今日已提现"},
        {"ret 0",
         {200, nettest::refusal(0, "boom", "服务器开小差"), ""},
         0,
         "服务器开小差",
         true,
         "网络异常，请检查您的网络设置"},
        {"http error",
         {500, "<html>oops</html>", ""},
         500,
         "HTTP/1.1 500 Internal Server Error",
         false,
         "网络异常，请检查您的网络设置"},
        {"not an envelope",
         {200, "<html>hello</html>", ""},
         200,
         "invalid response",
         false,
         "网络异常，请检查您的网络设置"},
        {"data of the wrong shape",
         {200, R"({"ret":1,"data":[1,2]})", ""},
         200,
         "invalid response",
         false,
         "网络异常，请检查您的网络设置"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        manager().addRequest(model(ApiType::taskList, Json::object(), out));
        app.frame();
        // Each row leaves nothing pending, which the next row needs because this helper insists on
        // exactly one pending request.
        answer(c.reply);
        ASSERT_EQ(out.calls, 1);
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->code, c.code);
        EXPECT_EQ(out.error->msg, c.msg);
        // The envelope is passed on even with a refusal, so a callback must look at the error and
        // not take a present response for success.
        EXPECT_EQ(out.response.has_value(), c.envelope);
        EXPECT_EQ(toast(), c.toast);
        EXPECT_TRUE(app.log().contains("error: " + std::to_string(c.code) + "," + c.msg));
        EXPECT_TRUE(manager().sendList.empty()) << "game requests are never sent again";
        // The toast is read back from the log, so an old entry could pass for the toast of the
        // next row.
        app.log().clear();
    }
}

TEST_F(NetworkManagerQueue, SuccessWithoutDataGivesDefaultsAndTheRequestId) {
    Outcome out;
    // The false asks for the network instead of a local answer, and "req-7" is the id that must
    // come back with the response.
    auto request = std::make_shared<GameApiModel<NormalResult>>(GameApi(ApiType::taskList), false, "req-7",
                                                                [&out](auto response, auto error) {
                                                                    ++out.calls;
                                                                    out.response = std::move(response);
                                                                    out.error = std::move(error);
                                                                });
    manager().addRequest(request);
    app.frame();
    // An envelope without data is still a success: the record keeps its default values and no
    // toast is shown.
    answer({200, R"({"ret":1,"msg":"ok"})", ""});
    ASSERT_EQ(out.calls, 1);
    EXPECT_FALSE(out.error);
    ASSERT_TRUE(out.response);
    EXPECT_EQ(out.response->data.withdraw_value, 0.f);
    EXPECT_EQ(out.response->requestID, "req-7");
    EXPECT_EQ(toast(), "");
}

// The order matters to callbacks: they still see the user model while they handle the 401, and the
// logout clears it only afterwards.
TEST_F(NetworkManagerQueue, Http401LogsOutAfterTheCallback) {
    game::Global::userModel = std::make_shared<protocol::UserModel>("tok");
    bool hadUserInCallback = false;
    Outcome out;
    auto request =
        std::make_shared<GameApiModel<NormalResult>>(GameApi(ApiType::taskList), [&](auto, auto error) {
            ++out.calls;
            out.error = error;
            // Noted inside the callback, because by the time the frames have run the user model is
            // already gone.
            hadUserInCallback = game::Global::userModel != nullptr;
        });
    manager().addRequest(request);
    app.frame();
    answer({401, "", ""});
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ(out.error->code, 401);
    EXPECT_TRUE(hadUserInCallback);
    EXPECT_EQ(game::Global::userModel, nullptr);
    EXPECT_EQ(toast(), "登录失效，请重新登录");
}

// Requests sent as 0, 1, 2 and finished in the same frame are answered as 2, 1, 0, so callers
// cannot rely on answers arriving in the order of sending.
TEST_F(NetworkManagerQueue, TransfersFinishingInOneFrameAreAnsweredLastSentFirst) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        manager().addRequest(std::make_shared<GameApiModel<NormalResult>>(
            GameApi(ApiType::taskList), [&order, i](auto, auto) { order.push_back(i); }));
    app.frame();
    // Each reply takes its request off the pending list, so index 0 is the next unanswered one
    // every time.
    for (std::size_t i = 0; i < 3; ++i) app.http().reply(0, {200, nettest::okEnvelope(), ""});
    app.frames(2);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

// The callback adds to the queue while the executor is delivering answers, so delivery has to cope
// with its lists changing under it.
TEST_F(NetworkManagerQueue, CallbacksMayQueueMoreWorkForTheNextTick) {
    int done = 0;
    manager().addRequest(
        std::make_shared<GameApiModel<NormalResult>>(GameApi(ApiType::taskList), [&](auto, auto) {
            manager().addRequest(std::make_shared<GameApiModel<NormalResult>>(GameApi(ApiType::unlockGuide),
                                                                              [&](auto, auto) { ++done; }));
        }));
    app.frame();
    answer({200, nettest::okEnvelope(), ""});
    app.frame();
    // The sent list keeps answered requests too, so the follow-up is the second entry while being
    // the only one pending.
    ASSERT_EQ(app.http().sent().size(), 2u);
    EXPECT_EQ(app.http().sent()[1].url, "https://test.game.example/facility/guide");
    answer({200, nettest::okEnvelope(), ""});
    EXPECT_EQ(done, 1);
}

// Destroying the executor aborts the transfer and drops the callback without a call, not even with
// an error, so nothing that depends on the answer for cleanup will run.
TEST_F(NetworkManagerQueue, ARequestInFlightWhenTheExecutorGoesIsNeverAnswered) {
    Outcome out;
    manager().addRequest(model(ApiType::taskList, Json::object(), out));
    app.frame();
    ASSERT_EQ(app.http().pending().size(), 1u);
    engine::destroy(&manager());
    app.frame();
    EXPECT_TRUE(app.http().pending().empty()) << "the transfer was aborted";
    // The extra frames give a late answer the chance to show up before the count is checked.
    app.frames(3);
    EXPECT_EQ(out.calls, 0);
}

// A direct request takes its callback as an argument, so the model is built without one. The
// caller and the player get the text meant for display, and the technical message goes only to the
// log.
TEST_F(NetworkManagerQueue, DirectRequestsShowThePlayerTextAndLogTheTechnicalOne) {
    std::optional<NetError> error;
    bool hadEnvelope = false;
    auto request = std::make_shared<GameApiModel<NormalResult>>(GameApi(ApiType::inviteGet));
    manager().dataRequest<NormalResult>(request, [&](auto response, auto e) {
        error = e;
        hadEnvelope = response.has_value();
    });
    app.frame();
    ASSERT_EQ(app.http().pending().size(), 1u);
    EXPECT_EQ(app.http().pending()[0].url, "https://test.game.example/invite/get");
    answer({200, nettest::refusal(55, "invite code wrong", "邀请码错误"), ""});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 55);
    EXPECT_EQ(error->msg, "邀请码错误");
    EXPECT_TRUE(hadEnvelope);
    EXPECT_EQ(toast(), "邀请码错误");
    EXPECT_TRUE(app.log().contains("invite code wrong"));
}

// Success fills the response and leaves the error empty; a lost connection does the reverse.
TEST_F(NetworkManagerQueue, DirectRequestSuccessAndTransportFailure) {
    std::optional<NetResponseData<NormalResult>> got;
    std::optional<NetError> failed;
    manager().dataRequest<NormalResult>(
        std::make_shared<GameApiModel<NormalResult>>(GameApi(ApiType::inviteGet)),
        [&](auto response, auto error) {
            got = response;
            failed = error;
        });
    app.frame();
    answer({200, nettest::okEnvelope(Json{{"tip", "好"}}), ""});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data.tip, "好");
    EXPECT_FALSE(failed);

    // The callback assigns both optionals whole, so the failure must also clear the response left
    // by the first request.
    manager().dataRequest<NormalResult>(
        std::make_shared<GameApiModel<NormalResult>>(GameApi(ApiType::inviteGet)),
        [&](auto response, auto error) {
            got = response;
            failed = error;
        });
    app.frame();
    answer({0, "", "Operation timed out after 10000 milliseconds"});
    EXPECT_FALSE(got);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, 0);
    EXPECT_EQ(toast(), "网络异常，请检查您的网络设置");
}

// A base supplied by the device replaces only the game host: the statistics row ignores "x" and
// uses the log host from the settings. An empty base falls back to the settings, and the
// environment flag picks the test or production side in either case.
TEST_F(NetworkManagerQueue, HostsFollowTheEnvironmentAndTheDeviceSuppliedBase) {
    struct Case {
        bool dev;
        const char* testHost;
        const char* productHost;
        ApiType type;
        const char* url;
    };
    const Case cases[] = {
        {false, "", "", ApiType::login, "https://game.example/auth/wx_login"},
        {true, "", "", ApiType::login, "https://test.game.example/auth/wx_login"},
        {true, "https://dev.native", "https://prod.native", ApiType::login,
         "https://dev.native/auth/wx_login"},
        {false, "https://dev.native", "https://prod.native", ApiType::gameInfo,
         "https://prod.native/game/info"},
        {false, "", "", ApiType::statisticsReport, "https://log.example/logs/auth/callback/app/split"},
        {true, "x", "y", ApiType::statisticsReport, "https://test.log.example/logs/auth/callback/app/split"},
        {false, "", "", ApiType::abAllExpUrl, "https://ab.example/abTest/v1/experiment/user/allExps"},
        {true, "", "", ApiType::abExpInfoUrl, "https://test.ab.example/ab-test/abTest/v1/experiment/version"},
    };
    // One copy is changed and stored again for each row; both bases are set every time, so none
    // carries over from the row before.
    game::DeviceInfo info = game::NetworkManager::deviceInfo();
    for (const Case& c : cases) {
        game::NetworkManager::useDev = c.dev;
        info.test_host = c.testHost;
        info.product_host = c.productHost;
        game::NetworkManager::setDeviceInfo(info);
        // The address is worked out on demand from the current flag and device record, so no
        // request has to be sent.
        EXPECT_EQ(GameApiModel<NormalResult>(GameApi(c.type)).requestUrlString(), c.url);
    }
    // A type without a known path gives an empty path rather than an exception.
    EXPECT_EQ(GameApiModel<NormalResult>(GameApi(static_cast<ApiType>(99))).requestPath(), "");
}

}  // namespace

namespace {

// A model of the base kind with its own retry count and local answer, as the executor allows.
class RetryingModel : public game::BaseApiModel {
  public:
    // The retry count is set per model, and local selects an answer from localJson in place of a
    // transfer.
    RetryingModel(int retries, bool local) : BaseApiModel(local, "r") { setRetryCount(retries); }
    std::string requestPath() const override { return "/retry"; }
    std::string baseUrlString() const override { return "https://retry.example"; }
    // The pointer leads to the model's own member, so it is valid only while the model lives.
    const protocol::Json* paramDict() const override { return &params; }
    void setParamDict(protocol::Json dict) override { params = std::move(dict); }
    std::string localJson() const override { return R"({"ret":1})"; }
    // An absent answer is recorded as "-" and an absent error as -1, so one pair tells success
    // from failure and 0 remains free for a lost connection.
    void onResponseData(std::optional<std::string> json, std::optional<NetError> error) override {
        answers.emplace_back(json.value_or("-"), error ? error->code : -1);
    }
    // Left empty so that these tests see only what onResponseData is given, without the toast or
    // logout of the game's models.
    void handleError(const std::optional<NetError>&) override {}

    protocol::Json params = protocol::Json::object();
    std::vector<std::pair<std::string, int>> answers;
};

using NetworkManagerModels = nettest::NetFixture;

// The count covers all sends, not the extra ones: with 2, the first failure is swallowed and sent
// again, and the second, a 503, is reported. The callback therefore hears one error for two
// transfers.
TEST_F(NetworkManagerModels, AFailedTransferIsSentAgainWhileRetriesAreLeft) {
    auto model = std::make_shared<RetryingModel>(2, false);
    manager().addRequest(model);
    app.frame();
    answer({0, "", "Connection reset by peer"});
    EXPECT_TRUE(model->answers.empty()) << "one retry left: sent again";
    // The second send happens within the frames that deliver the first failure, without being
    // queued again by the caller.
    ASSERT_EQ(app.http().sent().size(), 2u);
    EXPECT_NE(*app.http().sent()[0].header("x-b3-traceid"), *app.http().sent()[1].header("x-b3-traceid"))
        << "a new signature for the new send";
    answer({503, "", ""});
    EXPECT_EQ(model->answers, (std::vector<std::pair<std::string, int>>{{"-", 503}}));
    EXPECT_EQ(app.http().sent().size(), 2u);
}

// The two steps stand on either side of the delay: nothing at 2.9 seconds, the answer at 3.1. It
// arrives as the text of localJson with no error.
TEST_F(NetworkManagerModels, ALocalAnswerArrivesAfterThreeSecondsWithoutTheNetwork) {
    auto model = std::make_shared<RetryingModel>(0, true);
    manager().addRequest(model);
    app.advance(2.9);
    EXPECT_TRUE(model->answers.empty());
    app.advance(0.2);
    EXPECT_EQ(model->answers, (std::vector<std::pair<std::string, int>>{{R"({"ret":1})", -1}}));
    EXPECT_TRUE(app.http().sent().empty());
}

}  // namespace
