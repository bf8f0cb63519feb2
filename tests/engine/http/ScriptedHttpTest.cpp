/*
 * Checks the contract between ScriptedHttp and the request handles it returns: send() only queues,
 * an answer comes from a handler or from reply(), and nothing reaches the caller before poll().
 * The tests queue requests, script answers, poll, and then read status, body and error from the
 * handle. A body ends up in the handle or, when the spec has onReceive, goes block by block to
 * that callback. Header lookup on the spec itself is tested at the end.
 */
#include "engine/http/ScriptedHttp.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

HttpRequestSpec post(std::string url, std::string body = "{}") {
    HttpRequestSpec requestSpec;
    requestSpec.url = std::move(url);
    requestSpec.body = std::move(body);
    // The same header twice, differing in case and in one space, so the lookup test can tell which
    // entry won.
    requestSpec.headers = {{"Content-Type", "application/json;charset=utf-8"},
                           {"CONTENT-TYPE", "application/json; charset=utf-8"}};
    return requestSpec;
}

TEST(ScriptedHttp, HandlerAnswersOnlyOnTheNextPoll) {
    ScriptedHttp http;
    int consulted = 0;
    http.setHandler([&](const HttpRequestSpec& requestSpec) -> std::optional<ScriptedReply> {
        ++consulted;
        if (requestSpec.url.ends_with("/later")) return std::nullopt;
        return ScriptedReply{200, R"({"ret":1})"};
    });
    auto first = http.send(post("https://game/user/refresh", R"({"a":1})"));
    auto second = http.send(post("https://game/later"));
    EXPECT_FALSE(first->done());
    EXPECT_EQ(first->status(), 0);
    // The handler is consulted inside poll(), not inside send(), so the count is still zero with
    // two requests queued.
    EXPECT_EQ(consulted, 0);

    http.poll();
    EXPECT_TRUE(first->done());
    EXPECT_EQ(first->status(), 200);
    EXPECT_EQ(first->body(), R"({"ret":1})");
    EXPECT_TRUE(first->error().empty());
    EXPECT_TRUE(first->failureText().empty());
    EXPECT_FALSE(second->done());

    http.poll();  // a pending request is asked about again on every poll
    // The first poll asks about both requests, the second only about the one left open: 2 + 1 = 3.
    EXPECT_EQ(consulted, 3);
    ASSERT_EQ(http.sent().size(), 2u);
    EXPECT_EQ(http.sent()[0].body, R"({"a":1})");
    EXPECT_EQ(http.sent()[0].method, "POST");
    ASSERT_EQ(http.pending().size(), 1u);
    EXPECT_EQ(http.pending()[0].url, "https://game/later");
}

TEST(ScriptedHttp, ManualRepliesAddressPendingRequestsInOrder) {
    ScriptedHttp http;
    auto a = http.send(post("a"));
    auto b = http.send(post("b"));
    auto c = http.send(post("c"));
    EXPECT_TRUE(http.reply(1, {200, "for b"}));
    // b is staged, so index 1 now names c.
    EXPECT_TRUE(http.reply(1, {201, "for c"}));
    // Only a is left in the pending list, so index 1 is out of range and reply() returns false.
    EXPECT_FALSE(http.reply(1, {}));
    ASSERT_EQ(http.pending().size(), 1u);
    EXPECT_EQ(http.pending()[0].url, "a");
    // Staging takes b off the pending list, but its handle stays unfinished until poll() delivers
    // the reply.
    EXPECT_FALSE(b->done());

    http.poll();
    EXPECT_FALSE(a->done());
    EXPECT_EQ(b->body(), "for b");
    EXPECT_EQ(c->status(), 201);
    EXPECT_EQ(c->body(), "for c");
}

TEST(ScriptedHttp, FailuresAsTheGameSeesThem) {
    struct Case {
        ScriptedReply reply;
        int status;
        std::string error, failure;
    };
    // A transport error gives status 0, drops the body and fills both texts. An HTTP error status
    // leaves error() empty and shows in failureText() as a status line, which stops after the
    // number when there is no reason phrase, as for 599. The 302 counts as no failure.
    const Case cases[] = {
        {{0, "half a body", "Cannot connect to destination host"},
         0,
         "Cannot connect to destination host",
         "Cannot connect to destination host"},
        {{401, "denied"}, 401, "", "HTTP/1.1 401 Unauthorized"},
        {{416, ""}, 416, "", "HTTP/1.1 416 Range Not Satisfiable"},
        {{599, ""}, 599, "", "HTTP/1.1 599"},
        {{302, "moved"}, 302, "", ""},
    };
    for (const auto& c : cases) {
        ScriptedHttp http;
        auto request = http.send(post("x"));
        http.reply(0, c.reply);
        http.poll();
        EXPECT_TRUE(request->done());
        EXPECT_EQ(request->status(), c.status);
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->failureText(), c.failure);
        if (!c.reply.error.empty()) {
            EXPECT_TRUE(request->body().empty());
        }
    }
}

TEST(ScriptedHttp, StreamedBodiesArriveInBlocks) {
    ScriptedHttp http;
    http.setChunkSize(4);
    // Ten bytes in blocks of four, one block per poll, take three polls: 4 + 4 + 2.
    http.setBlocksPerPoll(1);
    std::vector<std::string> blocks;
    std::vector<std::string> events;
    HttpRequestSpec requestSpec = post("https://cdn/app.apk");
    requestSpec.method = "GET";
    requestSpec.onResponseStart = [&](int status, std::optional<std::int64_t> length) {
        events.push_back("start " + std::to_string(status) + " " + std::to_string(length.value_or(-1)));
    };
    requestSpec.onReceive = [&](std::string_view chunk) {
        blocks.emplace_back(chunk);
        events.push_back("data");
        return true;
    };
    auto request = http.send(requestSpec);
    http.reply(0, {206, "abcdefghij"});
    http.poll();
    EXPECT_FALSE(request->done());
    EXPECT_EQ(request->status(), 206);
    http.poll();
    http.poll();
    EXPECT_TRUE(request->done());
    EXPECT_EQ(blocks, (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(events.front(), "start 206 10");
    // One start event plus three data events.
    EXPECT_EQ(events.size(), 4u);
    EXPECT_TRUE(request->body().empty());
    EXPECT_TRUE(request->error().empty());
}

TEST(ScriptedHttp, ReceiverCanRefuseAndThrowingReceiverIsContained) {
    ScriptedHttp http;
    http.setChunkSize(2);
    int calls = 0;
    HttpRequestSpec refusing = post("refuse");
    // True for the first block, false for the second, so the third block of the six-byte body is
    // never offered and the count stops at 2.
    refusing.onReceive = [&](std::string_view) { return ++calls < 2; };
    HttpRequestSpec throwing = post("throw");
    throwing.onReceive = [](std::string_view) -> bool { throw std::runtime_error("disk full"); };
    auto refused = http.send(refusing);
    auto thrown = http.send(throwing);
    // Setting the handler after both sends still works, because it is consulted at poll time.
    http.setHandler([](const HttpRequestSpec&) { return ScriptedReply{200, "123456"}; });
    LogCapture log;
    http.poll();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(refused->done());
    EXPECT_FALSE(refused->error().empty());
    // The exception does not leave poll(); its text ends up in the request's error and in the log.
    EXPECT_TRUE(thrown->done());
    EXPECT_NE(thrown->error().find("disk full"), std::string::npos);
    EXPECT_TRUE(log.contains("disk full"));
}

TEST(ScriptedHttp, AbortedRequestsAreNeverAnswered) {
    ScriptedHttp http;
    int received = 0;
    HttpRequestSpec streaming = post("s");
    streaming.onReceive = [&](std::string_view) {
        ++received;
        return true;
    };
    auto plain = http.send(post("p"));
    auto streamed = http.send(streaming);
    // Staged before the abort, so this reply is ready for delivery and the abort must still win
    // over it.
    http.reply(0, {200, "late"});
    plain->abort();
    streamed->abort();
    // This would answer anything still pending, so a count of zero received blocks shows that the
    // aborted stream was skipped.
    http.setHandler([](const HttpRequestSpec&) { return ScriptedReply{200, "data"}; });
    http.poll();
    EXPECT_TRUE(plain->done());
    EXPECT_EQ(plain->error(), "aborted");
    EXPECT_TRUE(plain->body().empty());
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(http.pending().empty());
    EXPECT_EQ(http.sent().size(), 2u);
}

TEST(ScriptedHttp, RequestsSentFromCallbacksWaitForTheNextPoll) {
    ScriptedHttp http;
    std::shared_ptr<HttpRequest> followUp;
    HttpRequestSpec first = post("first");
    // Sends from inside poll(). The new request must not join the pass already running, so it is
    // unfinished after the first poll and answered by the second.
    first.onReceive = [&](std::string_view) {
        followUp = http.send(post("second"));
        return true;
    };
    http.setHandler([](const HttpRequestSpec&) { return ScriptedReply{200, "x"}; });
    http.send(first);
    http.poll();
    ASSERT_TRUE(followUp);
    EXPECT_FALSE(followUp->done());
    http.poll();
    EXPECT_TRUE(followUp->done());
}

TEST(HttpRequestSpec, HeaderLookupIgnoresCaseAndFindsTheFirst) {
    const HttpRequestSpec requestSpec = post("x");
    ASSERT_NE(requestSpec.header("content-type"), nullptr);
    EXPECT_EQ(*requestSpec.header("content-type"), "application/json;charset=utf-8");
    EXPECT_EQ(requestSpec.header("Content-MD5"), nullptr);
    // One letter short: a name has to match in full, not just as a prefix.
    EXPECT_EQ(requestSpec.header("Content-Typ"), nullptr);
}

}  // namespace
}  // namespace engine
