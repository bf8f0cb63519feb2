/*
 * Tests the two directions of the native bridge: calls go out through a recording activity, and
 * answers come back as messages in a NativeInbox. A responder links the two by posting to the
 * inbox while a call is being recorded, and the messages wait there until drain() takes them. The
 * inbox is also filled from several threads at once while another drains it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/native/NativeInbox.h"
#include "engine/native/RecordingNativeActivity.h"

namespace engine {
namespace {

TEST(NativeArg, TextLiteralsBecomeStringsNotBools) {
    // A literal is a pointer, which converts to bool by a built-in conversion, so a plain variant
    // could end up holding true instead of the text.
    const NativeArg arg = "Global";
    ASSERT_TRUE(std::holds_alternative<std::string>(arg));
    EXPECT_EQ(std::get<std::string>(arg), "Global");
}

TEST(NativeActivity, DescribesEveryArgumentKind) {
    // The suffixes keep number types apart: L for 64-bit integers, f for float, none for int and
    // double. Byte arrays show only their size.
    const NativeCall call{
        "Mixed",
        {std::string("say \"hi\"\n"), true, 98, std::int64_t{5000000000}, 0.5f, 0.25, NativeBytes(3, 0)}};
    EXPECT_EQ(describeNativeCall(call),
              R"(Mixed("say \"hi\"\n", true, 98, 5000000000L, 0.5f, 0.25, <3 bytes>))");
    EXPECT_EQ(describeNativeArgs({}), "");
    EXPECT_EQ(describeNativeCall({"ExitApplication", {}}), "ExitApplication()");
}

TEST(RecordingNativeActivity, RecordsCallsAndAnswersThroughTheInbox) {
    NativeInbox inbox;
    RecordingNativeActivity native(inbox);
    // StageRegister gets no answer, so three calls lead to two messages.
    native.setResponder([](const NativeCall& call, NativeInbox& answers) {
        if (call.method == "GetIMEI")
            answers.post({"Global", "channelCallback", R"({"type":107,"data":"imei"})"});
    });
    native.call("StageRegister", {std::string("Global"), std::string("channelCallback"), 98});
    native.call("GetIMEI", {107});
    native.call("GetIMEI", {107});

    ASSERT_EQ(native.calls().size(), 3u);
    EXPECT_EQ(native.calls()[0].args,
              (std::vector<NativeArg>{std::string("Global"), std::string("channelCallback"), 98}));
    EXPECT_EQ(native.callsTo("GetIMEI").size(), 2u);
    EXPECT_TRUE(native.callsTo("ShowToast").empty());

    const auto messages = inbox.drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].target, "Global");
    EXPECT_EQ(messages[0].method, "channelCallback");
    EXPECT_TRUE(inbox.empty());
    EXPECT_TRUE(inbox.drain().empty());

    native.clear();
    EXPECT_TRUE(native.calls().empty());
}

TEST(RecordingNativeActivity, ThrowingResponderIsLoggedAndTheCallStillRecorded) {
    NativeInbox inbox;
    RecordingNativeActivity native(inbox);
    native.setResponder([](const NativeCall&, NativeInbox&) { throw std::runtime_error("no such method"); });
    LogCapture log;
    // The exception must not escape call(), and the call has to be recorded despite it.
    native.call("ShowToast", {std::string("你好")});
    EXPECT_EQ(native.calls().size(), 1u);
    EXPECT_TRUE(log.contains("no such method"));
}

TEST(NativeInbox, KeepsOrderAndLosesNothingAcrossThreads) {
    NativeInbox inbox;
    constexpr int perThread = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&inbox, t] {
            // The method carries the thread number and the payload the position, so order can be
            // checked afterwards.
            for (int i = 0; i < perThread; ++i) inbox.post({"Global", std::to_string(t), std::to_string(i)});
        });
    std::vector<NativeMessage> received;
    // Drains while the posters are still running, so posting and draining really overlap.
    while (received.size() < 4u * perThread) {
        for (auto& message : inbox.drain()) received.push_back(std::move(message));
        std::this_thread::yield();
    }
    for (auto& poster : posters) poster.join();
    EXPECT_TRUE(inbox.drain().empty());
    // One counter per poster: messages of different threads may interleave freely, but each
    // thread's own must count up from 0.
    int next[4] = {0, 0, 0, 0};
    for (const auto& message : received) {
        const int thread = std::stoi(message.method);
        EXPECT_EQ(std::stoi(message.payload), next[thread]++);  // each poster's messages stay in order
    }
}

}  // namespace
}  // namespace engine
