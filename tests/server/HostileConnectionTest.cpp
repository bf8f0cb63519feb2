/*
 * Tests how the server treats slow, broken, oversized and excessive connections over real sockets.
 * RawConnection sends bytes that a proper client would not, while a SignedClient plays the
 * ordinary player who has to be served in the meantime. The suite shares one server with short
 * deadlines and few workers, and several expected times and counts below follow from those
 * settings. Holding the rules stands in for slow storage: signed requests wait until the hold goes
 * out of scope. The shutdown test starts a server of its own, because it stops it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "protocol/wire/RequestSigning.h"
#include "server/support/LiveServer.h"
#include "server/support/RawConnection.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

using namespace std::chrono_literals;

// Deadlines short enough for a test, far apart enough to tell which one closed a connection.
void shortDeadlines(FrontEndOptions& options) {
    options.handshakeTimeout = 400ms;
    options.idleTimeout = 400ms;
    options.headerTimeout = 400ms;
    options.bodyTimeout = 400ms;
    options.writeTimeout = 2s;
    // Two requests in work and four waiting make six. The test of the busy rules relies on the
    // seventh being refused.
    options.workers = 2;
    options.maxQueued = 4;
}

// One server for the suite, with a well-behaved player who must be served whatever the others do.
class HostileConnections : public ::testing::Test {
  protected:
    // Runs before the first fixture object is built, so the constructor can already log in. The
    // server is kept in static members because gtest makes a new fixture object for each test.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        server_ = new LiveServer(dir_->path(), shortDeadlines);
    }
    static void TearDownTestSuite() {
        // The server goes first, as it still uses the directory that the second delete removes.
        delete server_;
        delete dir_;
    }

    HostileConnections() { player = loggedIn("hostile-neighbour"); }

    // Gives a client that carries the token of its own player, chosen by the code. If the login
    // fails, the expectation records it and the token stays unset.
    std::unique_ptr<SignedClient> loggedIn(const std::string& code) {
        auto client = std::make_unique<SignedClient>(server_->port(), server_->folder().certFile(),
                                                     server_->folder().settings().signKey);
        const auto reply = client->call(ApiType::login, params({{"uid", "d"}, {"code", code}}));
        EXPECT_EQ(reply.envelope.ret, 1) << reply.body;
        if (reply.envelope.ok()) client->token = reply.envelope.data["token"].get<std::string>();
        return client;
    }

    // The normal player's health check and signed write, both answered.
    void expectPlayerServed(const std::string& while_) {
        // The health check is answered without a worker, while the signed call needs one and the
        // rules as well, so together they cover both ways through the server.
        const auto health = player->http().Get("/health");
        ASSERT_TRUE(health) << while_;
        EXPECT_EQ(health->body, "ok") << while_;
        EXPECT_EQ(player->call(ApiType::collectMoney, params({{"crops", Json::array()}})).envelope.ret, 1)
            << while_;
    }

    std::unique_ptr<RawConnection> tls() {
        auto raw = std::make_unique<RawConnection>(server_->port());
        EXPECT_TRUE(raw->handshake(server_->folder().certFile()));
        return raw;
    }

    static TempDir* dir_;
    static LiveServer* server_;
    std::unique_ptr<SignedClient> player;
};

TempDir* HostileConnections::dir_ = nullptr;
LiveServer* HostileConnections::server_ = nullptr;

TEST_F(HostileConnections, EachHostileRequestCostsItsSocketOnlyAndGetsItsAnswer) {
    struct Case {
        const char* name;
        bool tls;
        std::string bytes;
        int status;  // 0: closed by a deadline without an answer
    };
    // Ends without the blank line that closes a header, so each case can add lines of its own or
    // leave the header unfinished.
    const std::string post = "POST /game/info HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n";
    // Lengths that cannot be read give 400, and so does one of 20 digits, which is more than 64
    // bits hold. A readable length of 2000000 gives 413 from the header alone, since no body
    // follows.
    const std::vector<Case> cases{
        {"TCP without a handshake", false, "", 0},
        {"TLS and then silence", true, "", 0},
        {"a header never finished", true, post, 0},
        {"a body shorter than its length", true, post + "Content-Length: 100\r\n\r\n{\"a\":", 0},
        {"a negative length", true, post + "Content-Length: -5\r\n\r\n", 400},
        {"a length of 20 digits", true, post + "Content-Length: 99999999999999999999\r\n\r\n", 400},
        {"two lengths", true, post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"a length beyond the limit", true, post + "Content-Length: 2000000\r\n\r\n", 413},
        {"a header beyond its limit", true, post + "X-Pad: " + std::string(20000, 'x') + "\r\n\r\n", 431},
        {"a broken request line", true, "GARBAGE\r\n\r\n", 400},
        {"a broken chunk", true, post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
    };
    // Several of each at once, more than the server has workers and I/O threads together.
    std::vector<std::pair<const Case*, std::unique_ptr<RawConnection>>> open;
    // Three copies of the 11 cases make 33 connections, which stay open in the vector while the
    // player is checked.
    for (int copy = 0; copy < 3; ++copy) {
        for (const auto& c : cases) {
            auto raw = std::make_unique<RawConnection>(server_->port());
            if (c.tls) {
                ASSERT_TRUE(raw->handshake(server_->folder().certFile())) << c.name;
            }
            ASSERT_TRUE(raw->send(c.bytes)) << c.name;
            open.emplace_back(&c, std::move(raw));
        }
    }
    expectPlayerServed("33 hostile connections open");
    // A refused request must get its answer first and then lose its connection, while the
    // unfinished ones are just closed.
    for (auto& [c, raw] : open) {
        if (c->status == 0) {
            EXPECT_TRUE(raw->closedWithin(3s)) << c->name;
        } else {
            const auto answer = raw->readAnswer(2s);
            EXPECT_EQ(answer.status, c->status) << c->name << ": " << answer.head;
            EXPECT_TRUE(raw->closedWithin(3s)) << c->name << " is not left open after its refusal";
        }
    }
    expectPlayerServed("after the hostile connections");
}

TEST_F(HostileConnections, AHeaderDrippedByteByByteIsCutAtItsDeadline) {
    auto raw = tls();
    // At 60 ms a byte the padding alone would take a minute, so the header cannot be complete
    // before the deadline.
    const std::string header = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(1000, 'y');
    bool closed = false;
    // 60 ms a byte: every byte comes well inside any idle limit, the whole header never inside its own.
    for (std::size_t i = 0; i < header.size() && !closed; ++i) {
        // A failed send also shows that the server has closed the connection.
        if (!raw->send(header.substr(i, 1))) break;
        // Waiting for the close sets the pace as well: it takes the full 60 ms as long as the
        // connection stays open.
        closed = raw->closedWithin(60ms);
        // About 240 ms have passed by the fourth byte, so the slow header is still within its 400
        // ms.
        if (i == 3) expectPlayerServed("while a header drips");
        ASSERT_LT(i, 60u) << "still open after 3.6 s of a 400 ms header deadline";
    }
}

TEST_F(HostileConnections, AChunkedBodyIsRefusedAtTheLimitWhileItIsRead) {
    auto raw = tls();
    ASSERT_TRUE(
        raw->send("POST /game/info HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                  "text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // The size line is hexadecimal: 4000 stands for 16384 bytes. A chunked body announces no
    // total, so the server can find it too long only by counting as it reads.
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
    std::size_t offered = 0;
    constexpr std::size_t kAttempt = 64 * 1024 * 1024;
    const std::size_t sent = raw->sendUntilAnswered([&] {
        // An empty string ends the offer after 64 MiB, so the test also ends if the server does
        // not refuse.
        if (offered >= kAttempt) return std::string();
        offered += chunk.size();
        return chunk;
    });
    const auto answer = raw->readAnswer(3s);
    EXPECT_EQ(answer.status, 413) << sent << " bytes sent";
    // What the server let in before refusing: the limit, the linger and the socket buffers.
    EXPECT_LT(sent, kAttempt / 4);
    expectPlayerServed("after the oversized body");
}

TEST_F(HostileConnections, ABusyRuleHoldsWorkersNeverTheConnections) {
    // The rules are held up (as a slow disk would): every signed request waits in a worker or in the
    // queue, the health check and the handshakes go on, and the request beyond the queue is refused.
    std::vector<std::unique_ptr<SignedClient>> players;
    // The logins come before the hold, since they are signed requests too and would wait for the
    // rules themselves.
    for (int i = 0; i < 7; ++i) players.push_back(loggedIn("queued-" + std::to_string(i)));
    // Declared after the players, so it is destroyed before them: the future of an async task
    // waits for the task, which still uses its client.
    std::vector<std::future<SignedClient::Reply>> replies;
    {
        const auto hold = server_->holdRules();
        for (auto& p : players) {
            replies.push_back(std::async(std::launch::async, [&p] {
                return p->call(ApiType::collectMoney, params({{"crops", Json::array()}}));
            }));
        }
        // Two in the workers and four queued: the seventh is refused at once.
        int refused = -1;
        // Looks for the first reply that is ready while the rules are held. The others cannot
        // finish, so that one is the refusal. Its position depends on timing and is not assumed.
        for (int spin = 0; spin < 500 && refused < 0; ++spin) {
            for (std::size_t i = 0; i < replies.size(); ++i)
                if (replies[i].wait_for(10ms) == std::future_status::ready) refused = static_cast<int>(i);
        }
        ASSERT_GE(refused, 0) << "nobody was refused with every worker held";
        const auto busy = replies[static_cast<std::size_t>(refused)].get();
        EXPECT_EQ(busy.status, 503);
        // The refusal still carries a full envelope, with a message that can be shown to the
        // player.
        EXPECT_EQ(busy.envelope.ret, static_cast<int>(protocol::ErrorCode::Srv));
        EXPECT_FALSE(busy.envelope.show_msg.empty());
        // A future can be read once, so this one must leave the list before the loop at the end
        // reads the rest.
        replies.erase(replies.begin() + refused);
        const auto health = player->http().Get("/health");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->body, "ok");
    }
    // The hold ended with the block above, and the six waiting requests now go through.
    for (auto& reply : replies) EXPECT_EQ(reply.get().envelope.ret, 1);
}

TEST_F(HostileConnections, DownloadRangesAreMergedCappedAndChecked) {
    std::string file;
    // 500 times ten digits plus "tail" make 5004 bytes, so the last four bytes are 5000 to 5003.
    for (int i = 0; i < 500; ++i) file += "0123456789";
    file += "tail";
    std::ofstream(server_->folder().installerDir() / "ranges.apk", std::ios::binary) << file;
    // 1501 ranges that each cover the whole file must bring one plain copy with status 200, not
    // 1501 parts.
    std::string manyWhole = "bytes=0-";
    for (int i = 0; i < 1500; ++i) manyWhole += ",0-";
    // Sixteen ranges of ten bytes, each starting five after the one before, from 0-9 to 75-84.
    // They join into 0-84, which is 85 bytes.
    std::string manyOverlapping = "bytes=0-9";
    for (int i = 1; i < 16; ++i)
        manyOverlapping += "," + std::to_string(i * 5) + "-" + std::to_string(i * 5 + 9);
    struct Case {
        std::string range;
        int status;
        std::string body;  // empty: checked below by size or parts
        std::string contentRange;
    };
    // A range that cannot be understood, such as 5-2 or one in another unit, is ignored and the
    // whole file is sent. One that is well formed but holds no byte of the file gives 416, and an
    // end beyond the file is cut to 5003.
    const std::vector<Case> cases{
        {manyWhole, 200, file, ""},
        {"bytes=0-99,50-199", 206, file.substr(0, 200), "bytes 0-199/5004"},
        {manyOverlapping, 206, file.substr(0, 85), "bytes 0-84/5004"},
        {"bytes=-4", 206, "tail", "bytes 5000-5003/5004"},
        {"bytes=5000-", 206, "tail", "bytes 5000-5003/5004"},
        {"bytes=4990-99999", 206, file.substr(4990), "bytes 4990-5003/5004"},
        {"bytes=9000-", 416, "", "bytes */5004"},
        {"bytes=-0", 416, "", "bytes */5004"},
        {"bytes=5-2", 200, file, ""},
        {"bytes=1-x", 200, file, ""},
        {"items=0-5", 200, file, ""},
        {"bytes=-99999999999999999999999", 200, file, ""},
    };
    for (const auto& c : cases) {
        const auto reply = player->http().Get("/download/ranges.apk", {{"Range", c.range}});
        ASSERT_TRUE(reply) << c.range.substr(0, 40);
        EXPECT_EQ(reply->status, c.status) << c.range.substr(0, 40);
        if (c.status != 416) {
            EXPECT_EQ(reply->body, c.body) << c.range.substr(0, 40);
        }
        EXPECT_EQ(reply->get_header_value("Content-Range"), c.contentRange) << c.range.substr(0, 40);
    }

    // Ranges that do not touch come back as separate parts, here "0" and "ta", each with its own
    // Content-Range.
    const auto parts = player->http().Get("/download/ranges.apk", {{"Range", "bytes=0-0,5000-5001"}});
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->status, 206);
    EXPECT_EQ(parts->get_header_value("Content-Type").rfind("multipart/byteranges; boundary=", 0), 0u);
    EXPECT_NE(parts->body.find("Content-Range: bytes 0-0/5004\r\n\r\n0\r\n"), std::string::npos);
    EXPECT_NE(parts->body.find("Content-Range: bytes 5000-5001/5004\r\n\r\nta\r\n"), std::string::npos);
    // Three bytes of content and the part headers, far less than the file of 5004 bytes.
    EXPECT_LT(parts->body.size(), 400u);

    // Paths that lead out of the folder, plain or percent-encoded, and hidden names get the same
    // 404 as a file that does not exist.
    for (const char* name : {"/download/../server-key.pem", "/download/.hidden", "/download/nothing.apk",
                             "/download/%2e%2e%2fserver-key.pem"})
        EXPECT_EQ(player->http().Get(name)->status, 404) << name;
}

// A stop must close connections that wait for nothing at once, but return only after the request
// in progress has its answer.
TEST(FrontEndShutdown, ClosesIdleConnectionsAtOnceAndAnswersTheRequestInProgress) {
    TempDir dir;
    LiveServer server(dir.path(), [](FrontEndOptions& options) {
        // With 30 s for both deadlines, a close within 2 s can only come from the stop.
        options.idleTimeout = 30s;
        options.handshakeTimeout = 30s;
    });
    SignedClient busy(server.port(), server.folder().certFile(), server.folder().settings().signKey);
    const auto login = busy.call(ApiType::login, params({{"uid", "d"}, {"code", "shutdown"}}));
    ASSERT_EQ(login.envelope.ret, 1);
    busy.token = login.envelope.data["token"].get<std::string>();

    // Connects without starting a handshake, while the next connection completes one request and
    // is then kept alive.
    RawConnection silent(server.port());
    RawConnection idle(server.port());
    ASSERT_TRUE(idle.handshake(server.folder().certFile()));
    ASSERT_TRUE(idle.send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(idle.readAnswer(2s).status, 200);

    // Both futures live outside the block of the hold. Waiting for them inside it would not end,
    // as the request needs the rules and the stop needs the request.
    std::future<SignedClient::Reply> inProgress;
    std::future<void> stopped;
    {
        const auto hold = server.holdRules();
        inProgress = std::async(std::launch::async, [&busy] {
            return busy.call(ApiType::collectMoney, params({{"crops", Json::array()}}));
        });
        // Once the request waits for the rules, the stop begins.
        while (inProgress.wait_for(20ms) != std::future_status::timeout) {
        }
        // Leaves the request time to reach the server and wait for the rules before the stop
        // begins.
        std::this_thread::sleep_for(100ms);
        // Runs in a thread of its own because stop() blocks while the request is unanswered.
        stopped = std::async(std::launch::async, [&server] { server.stop(); });
        EXPECT_TRUE(idle.closedWithin(2s)) << "a kept-alive connection outlived the stop";
        EXPECT_TRUE(silent.closedWithin(2s)) << "a connection before its handshake outlived the stop";
        // A wait of zero only asks for the state: the stop must still be pending while the rules
        // are held.
        EXPECT_EQ(stopped.wait_for(0ms), std::future_status::timeout) << "stopped before answering";
    }
    EXPECT_EQ(inProgress.get().envelope.ret, 1);
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace server::testing
