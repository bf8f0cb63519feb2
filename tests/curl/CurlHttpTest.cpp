/*
 * Exercises the curl transport against an HTTP server living in the same process, against file
 * URLs and against library names that cannot be opened. A request is described by a spec and
 * handed to send(); the work then happens in poll(), so the tests drive it in a loop as a frame
 * loop would. Route handlers run on the server's threads and store what they saw in locals of the
 * test, which are read once the answer has come back. The transport is built after the server in
 * these tests, so it is destroyed first.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/backend/curl/CurlHttp.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::CurlHttp;
using engine::HttpRequest;
using engine::HttpRequestSpec;

// A plain HTTP server on a free loopback port, for what the transport itself must get right.
class Loopback {
  public:
    // Routes are registered before the port is bound, and the thread only starts accepting
    // afterwards. The constructor returns once the server reports that it is running, so a test
    // may send at once and the destructor's stop() finds a running server.
    explicit Loopback(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which lets the join finish. Without the join,
    // destroying a running std::thread would terminate the process.
    ~Loopback() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Pumps the transport like the frame loop until the request is done (or a generous limit passes).
void pump(CurlHttp& http, const HttpRequest& request) {
    // Passing the limit is not reported here: the function simply returns, so callers have to
    // assert done() themselves before they read the results.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request.done() && std::chrono::steady_clock::now() < limit) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(CurlHttp, PostsTheBodyAndHeadersInOrderAndReadsTheAnswer) {
    std::string seenBody, seenOrder, device;
    // Starts as true so that the check below also fails when the handler was never reached; only a
    // request without the header sets it to false.
    bool injected = true;
    Loopback server([&](httplib::Server& s) {
        s.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
            seenBody = req.body;
            seenOrder = req.get_header_value("X-First") + req.get_header_value("X-Second");
            injected = req.has_header("X-Injected");
            device = req.get_header_value("X-Device");
            res.set_content(R"({"ret":1})", "application/json");
        });
    });
    CurlHttp http;
    HttpRequestSpec requestSpec;
    requestSpec.url = server.url("/echo");
    // The X-Device value carries a CR LF followed by text shaped like a header. Each of the two
    // characters has to arrive as one space, which is why the expected value has two spaces after
    // "Mi 11".
    requestSpec.headers = {{"Content-Type", "application/json;charset=utf-8"},
                           {"X-First", "1"},
                           {"X-Second", "2"},
                           {"Content-MD5", ""},
                           {"X-Device", "Mi 11\r\nX-Injected: 1"}};
    requestSpec.body = R"({"a":0.3})";
    auto request = http.send(requestSpec);
    EXPECT_FALSE(request->done()) << "nothing happens outside poll()";
    pump(http, *request);
    ASSERT_TRUE(request->done());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->body(), R"({"ret":1})");
    EXPECT_EQ(seenBody, R"({"a":0.3})");
    EXPECT_EQ(seenOrder, "12");
    EXPECT_FALSE(injected) << "a line break inside a value starts no header of its own";
    EXPECT_EQ(device, "Mi 11  X-Injected: 1");
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST(CurlHttp, FailuresBecomeStatusAndErrorText) {
    Loopback server([](httplib::Server& s) {
        s.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 0.2 s time-out of the case that asks for this path, so the client
            // gives up before the answer exists.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            res.set_content("late", "text/plain");
        });
    });
    CurlHttp http;
    struct Case {
        const char* name;
        std::string url;
        float timeout;
        int status;
        // The fragments leave out the first letter, so "imed out" matches both "Timed out" and
        // "timed out".
        const char* failure;  // a fragment of failureText()
    };
    // Only the first case gets an HTTP answer, and so a status. The others fail before any status
    // line arrives and must report 0. The specs set no method, and the default reaches the POST
    // route of /slow.
    const Case cases[] = {
        {"not found", server.url("/nothing"), 10, 404, "HTTP/1.1 404 Not Found"},
        {"time-out", server.url("/slow"), 0.2f, 0, "imed out"},
        {"refused", "http://127.0.0.1:1/x", 10, 0, "onnect"},
        {"bad scheme", "gopher://127.0.0.1/x", 10, 0, "rotocol"},
        {"missing file", "file:///definitely/not/here.png", 10, 0, "ile"},
    };
    // All cases go through the same transport, so each failed transfer must also leave it usable
    // for the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequestSpec requestSpec;
        requestSpec.url = c.url;
        requestSpec.timeoutSeconds = c.timeout;
        auto request = http.send(requestSpec);
        pump(http, *request);
        ASSERT_TRUE(request->done());
        EXPECT_EQ(request->status(), c.status);
        EXPECT_NE(request->failureText().find(c.failure), std::string::npos) << request->failureText();
    }
}

TEST(CurlHttp, StreamsRangesToTheReceiverAndStopsWhenItRefuses) {
    // 3145745 bytes. The range below skips the first 1048576 and leaves 2097169, which is more
    // than two blocks of 1 MiB, so a transport that hands over one block per poll needs several
    // polls. The extra 17 bytes keep the length off a block boundary.
    const std::string content(3 * 1024 * 1024 + 17, 'v');
    Loopback server([&](httplib::Server& s) {
        s.Get("/file", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(content, "application/octet-stream");
        });
    });
    CurlHttp http;
    // Stays empty until the response start callback runs with a length, so it also serves as the
    // signal that the headers have arrived.
    std::optional<std::int64_t> announced;
    int announcedStatus = 0;
    std::size_t received = 0;
    HttpRequestSpec requestSpec;
    requestSpec.method = "GET";
    requestSpec.url = server.url("/file");
    requestSpec.headers = {{"Range", "bytes=1048576-"}};
    requestSpec.timeoutSeconds = 0;
    requestSpec.onResponseStart = [&](int status, std::optional<std::int64_t> length) {
        announcedStatus = status;
        announced = length;
    };
    // thisPoll is set back to zero before each measured poll and the receive handler adds to it,
    // so mostInAPoll ends up as the largest amount delivered by a single poll() call.
    std::size_t thisPoll = 0, mostInAPoll = 0;
    requestSpec.onReceive = [&](std::string_view chunk) {
        received += chunk.size();
        thisPoll += chunk.size();
        return true;
    };
    auto request = http.send(requestSpec);
    // Waiting for the whole body to sit in the socket first: a single poll could then hand it all over.
    while (!announced && !request->done()) http.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request->done() && std::chrono::steady_clock::now() < limit) {
        // Bytes delivered while waiting for the headers leave this count here, but they remain in
        // received, which must cover the whole range.
        thisPoll = 0;
        http.poll();
        mostInAPoll = std::max(mostInAPoll, thisPoll);
    }
    EXPECT_LE(mostInAPoll, 1024u * 1024u) << "more than one receive block in a poll";
    EXPECT_EQ(request->error(), "");
    // The handler offers the full content; httplib itself cuts out the requested range and answers
    // 206.
    EXPECT_EQ(request->status(), 206);
    EXPECT_EQ(announcedStatus, 206);
    ASSERT_TRUE(announced);
    EXPECT_EQ(*announced, static_cast<std::int64_t>(content.size() - 1048576));
    EXPECT_EQ(received, content.size() - 1048576);
    EXPECT_TRUE(request->body().empty()) << "a streamed body is not kept";

    // The same spec is sent again without the Range header, so the whole file is on offer. The
    // handler accepts block 1 (1 < 2) and refuses block 2 (2 < 2 is false). A count of exactly 2
    // shows that nothing is delivered after the refusal.
    int blocks = 0;
    requestSpec.headers.clear();
    requestSpec.onResponseStart = {};
    requestSpec.onReceive = [&](std::string_view) { return ++blocks < 2; };
    auto refused = http.send(requestSpec);
    pump(http, *refused);
    EXPECT_EQ(refused->error(), "aborted by the receive handler");
    EXPECT_EQ(blocks, 2);
}

TEST(CurlHttp, ReadsFileUrlsAndAbortsWithoutCallbacks) {
    // The process id keeps test runs going on at the same time from sharing a file. The stream
    // that writes it is a temporary, closed at the end of its statement, so the content is on disk
    // before the request reads it.
    const fs::path file =
        fs::temp_directory_path() / ("vegstall-curl-" + std::to_string(::getpid()) + ".bin");
    { std::ofstream(file, std::ios::binary) << "picture bytes"; }
    CurlHttp http;
    HttpRequestSpec requestSpec;
    requestSpec.method = "GET";
    requestSpec.url = "file://" + file.string();
    auto request = http.send(requestSpec);
    pump(http, *request);
    // failureText() is compared rather than a status, since reading a file involves no HTTP status
    // line.
    EXPECT_EQ(request->failureText(), "");
    EXPECT_EQ(request->body(), "picture bytes");
    fs::remove(file);

    Loopback server([](httplib::Server& s) {
        s.Get("/hang", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("x", "text/plain");
        });
    });
    bool called = false;
    HttpRequestSpec hang;
    hang.method = "GET";
    hang.url = server.url("/hang");
    // Assigns and returns true in one go: if the handler were ever called, it would accept the
    // data and leave the mark behind.
    hang.onReceive = [&](std::string_view) { return called = true; };
    auto pending = http.send(hang);
    http.poll();
    // abort() completes the request on the spot: done() and the error are checked without another
    // poll.
    pending->abort();
    EXPECT_TRUE(pending->done());
    EXPECT_EQ(pending->error(), "aborted");
    // At least 500 ms of polling, while the server answers after about 300 ms. A late answer would
    // therefore arrive during this loop and show up as a call to the handler.
    for (int i = 0; i < 50; ++i) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(http.inFlight(), 0u);
}

// libcurl is opened at run time: on a system without it every request fails at once with the reason,
// said once in the log, instead of the client failing to start.
TEST(CurlHttp, WithoutTheLibraryRequestsFailWithTheReason) {
    // Created before the transport so that messages from its construction and from both requests
    // are captured.
    engine::LogCapture log;
    engine::CurlOptions options;
    options.libraryNames = {"libcurl-not-installed.so.99", "/nowhere/libcurl.so"};
    CurlHttp http(options);
    HttpRequestSpec requestSpec;
    requestSpec.method = "GET";
    requestSpec.url = "http://127.0.0.1:1/x";
    auto first = http.send(requestSpec);  // may wait for the loading thread to give up
    pump(http, *first);
    ASSERT_TRUE(first->done());
    EXPECT_EQ(first->status(), 0);
    EXPECT_NE(first->error().find("libcurl cannot be opened"), std::string::npos) << first->error();
    EXPECT_NE(first->error().find("libcurl-not-installed.so.99"), std::string::npos) << first->error();

    // The second request shows that the result of the failed opening is remembered: no pump is
    // needed, and the error text is the same as for the first.
    auto second = http.send(requestSpec);
    EXPECT_TRUE(second->done()) << "once the library is known to be missing, requests fail at once";
    EXPECT_EQ(second->error(), first->error());
    EXPECT_EQ(http.inFlight(), 0u);
    // Two requests have failed by now, so a message written per request would be counted twice.
    int said = 0;
    for (const auto& entry : log.entries())
        if (entry.text.find("every request will fail") != std::string::npos) ++said;
    EXPECT_EQ(said, 1);
}

// A program that opens the library itself: requests wait (polls go on) until it does, then go out.
TEST(CurlHttp, RequestsWaitForTheLibraryToBeOpened) {
    const fs::path file =
        fs::temp_directory_path() / ("vegstall-curl-wait-" + std::to_string(::getpid()) + ".txt");
    { std::ofstream(file) << "waited"; }
    engine::CurlOptions options;
    // With this off, send() must not start opening the library; the request is accepted and held
    // back.
    options.openAtFirstRequest = false;
    options.libraryNames = {"libcurl.so.4"};  // a list of its own: not opened by another test first
    CurlHttp http(options);
    HttpRequestSpec requestSpec;
    requestSpec.method = "GET";
    requestSpec.url = "file://" + file.string();
    auto request = http.send(requestSpec);
    for (int i = 0; i < 20; ++i) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(request->done()) << "nothing opened the library yet";
    // A request that waits for the library already counts as in flight, although no transfer has
    // begun.
    EXPECT_EQ(http.inFlight(), 1u);
    // Called on the class and not on the instance: the opened library is shared state, which the
    // waiting transport notices in its later polls.
    CurlHttp::openLibrary(options);
    pump(http, *request);
    EXPECT_EQ(request->failureText(), "");
    EXPECT_EQ(request->body(), "waited");
    fs::remove(file);
}

}  // namespace
