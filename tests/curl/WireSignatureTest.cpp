// The request path end to end: what libcurl put on the wire, as a loopback server received it, carries
// a signature the server's verifier accepts over exactly those body bytes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cctype>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/curl/CurlHttp.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "protocol/wire/NetResponseData.h"
#include "protocol/wire/RequestSigning.h"
#include "testkit/TestApp.h"

namespace {

// Used on both sides: it goes into the client's settings as the signing key and into the verifier
// that checks the received requests.
constexpr const char* kKey = "WIRE0123456789ABCDEFGHIJKLMNOPQR";

// HTTP header names are case-insensitive. The casts matter because std::tolower is undefined for
// negative values, which a plain char can hold.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A copy of what the test needs, since httplib's request object only lives as long as the handler
// call.
struct Received {
    std::string path;
    std::string body;
    httplib::Headers headers;
};

TEST(WireSignature, TheBytesTheServerReceivesCarryAValidSignatureOverExactlyThoseBytes) {
    httplib::Server server;
    // httplib runs handlers on a pool of threads and the client sends several requests at once, so
    // appending to the vector needs the lock.
    std::mutex lock;
    std::vector<Received> received;
    server.Post(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard<std::mutex> hold(lock);
            received.push_back({request.path, request.body, request.headers});
        }
        response.set_content(
            protocol::writeEnvelope(protocol::NetResponseData::success(protocol::Json::object())),
            "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // Checked before the listener thread exists: a failed ASSERT returns from the test, and
    // leaving with an unjoined thread would terminate the process.
    ASSERT_GT(port, 0);
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    testkit::TestAppOptions options;
    options.settingsJson = std::string(R"({"sign_key":")") + kKey + R"("})";
    // The app's clock starts at real time because the verifier compares the signed time with the
    // present and allows five minutes of difference.
    options.startMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    options.http = std::make_unique<engine::CurlHttp>();
    {
        // The app lives in its own block so that it and its transport are gone before the server
        // is stopped.
        testkit::TestApp app(std::move(options));
        app.boot();
        game::DeviceInfo device;
        // Both hosts point to the loopback server, so it does not matter which of them the client
        // selects.
        device.test_host = device.product_host = "http://127.0.0.1:" + std::to_string(port);
        game::NetworkManager::setDeviceInfo(device);
        game::NetworkManager& manager = *game::NetworkManager::Instance();
        int answered = 0;
        // Counts every answer, errors included; whether the requests really arrived is settled by
        // the size of received further down.
        auto count = [&](auto, auto) { ++answered; };
        // Floats in plain notation, text outside ASCII, a list, and no parameters at all.
        manager.addRequest(game::GameRequests::drawCashAdd(1e6f, protocol::DrawCashType::redpacket, count));
        manager.addRequest(game::GameRequests::inviteAdd("菜市场\"\\\n", count));
        manager.addRequest(game::GameRequests::drawRecords({0, 1}, count));
        manager.addRequest(game::GameRequests::unlockGuide(count));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (answered < 4 && std::chrono::steady_clock::now() < limit) {
            app.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(answered, 4);
    }
    // Once the listener is joined no handler runs any more, so received can be read below without
    // the lock.
    server.stop();
    listener.join();

    ASSERT_EQ(received.size(), 4u);
    for (const Received& r : received) {
        SCOPED_TRACE(r.body);
        // Gives the verifier access to the headers by name and returns nullopt for a missing one,
        // so an absent signature header shows up as a fault rather than as an empty value.
        const protocol::HeaderLookup header = [&](std::string_view name) -> std::optional<std::string> {
            for (const auto& [key, value] : r.headers)
                if (sameName(key, name)) return value;
            return std::nullopt;
        };
        // Checked for all four requests, including the record list, whose body is not compared as
        // text below.
        EXPECT_EQ(
            protocol::verifySignature(kKey, header, r.body, protocol::Clock::now(), std::chrono::minutes(5)),
            protocol::SignatureFault::none);
    }
    // The transfers run side by side, so they arrive in any order.
    auto bodyOf = [&](const std::string& path) {
        // An unknown path yields a text that no expected body equals, so the failure message says
        // directly that the request is missing.
        for (const Received& r : received)
            if (r.path == path) return r.body;
        return std::string("(not received)");
    };
    // 1e6f has to appear as 1000000.0 and not as 1e+06. In the next body the quote, backslash and
    // line break are escaped while the Chinese text stays plain UTF-8, and a request without
    // parameters still sends an empty object.
    EXPECT_EQ(bodyOf("/withdraw/add"), R"({"amount":1000000.0,"type":1})");
    EXPECT_EQ(bodyOf("/invite/add"), "{\"code\":\"菜市场\\\"\\\\\\n\"}");
    EXPECT_EQ(bodyOf("/facility/guide"), "{}");
}

}  // namespace
