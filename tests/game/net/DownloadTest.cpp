/*
 * Checks resumable downloads against a scripted HTTP server, and the file naming and progress
 * arithmetic on their own. The fixture serves a generated 5 MiB package in 1 MiB blocks, one per
 * poll, and collects what the download callbacks report. Tests that need a partial file write it
 * to the target path before calling start(), since its length decides the requested range. The
 * last test plays the transport itself by calling the request's callbacks directly under a
 * hand-set clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/InstallFileName.h"
#include "game/net/NetFixture.h"
#include "game/net/NetworkDownloader.h"

namespace {

namespace fs = std::filesystem;
using game::NetworkDownloader;
using nettest::NetFixture;

constexpr std::size_t kMiB = 1024 * 1024;

// A predictable pattern in which misplaced blocks show up. The product alone repeats every 256
// bytes; i / 977 shifts it, so byte 977 is 244 instead of 243. One MiB further on that term has
// grown by 1073 or 1074, so neighbouring blocks differ.
std::string package(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    return bytes;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file server that honours "Range: bytes=N-" the way the upgrade host does.
class Download : public NetFixture {
  protected:
    // Five blocks at one per poll give a full download exactly five progress reports, which the
    // tests count on.
    void SetUp() override {
        NetFixture::SetUp();
        content = package(5 * kMiB);
        app.http().setChunkSize(kMiB);
        app.http().setBlocksPerPoll(1);
        app.http().setHandler(
            [this](const engine::HttpRequestSpec& requestSpec) -> std::optional<engine::ScriptedReply> {
                if (requestSpec.url != "https://cdn.example/veg.apk") return std::nullopt;
                const std::string* range = requestSpec.header("Range");
                // substr(6) cuts off "bytes=" and stoull stops at the dash, so "bytes=3145728-"
                // gives 3145728. Without a header the file is sent from 0.
                std::size_t from = range ? std::stoull(range->substr(6)) : 0;
                // A start equal to the size is refused too, as no byte is left to send.
                if (from >= content.size()) return engine::ScriptedReply{416, "", ""};
                return engine::ScriptedReply{from ? 206 : 200, content.substr(from), ""};
            });
    }
    void start(const std::string& name = "123.apk") {
        manager().download(
            "https://cdn.example/veg.apk", name,
            [this](float progress, NetworkDownloader&) { progresses.push_back(progress); },
            [this](const std::string& path) { completed.push_back(path); }, [this] { ++failures; });
    }
    fs::path target() const { return fs::path(app.dataDir()) / "123.apk"; }

    std::string content;
    std::vector<float> progresses;
    std::vector<std::string> completed;
    int failures = 0;
};

// The range header is sent even with nothing stored. The first of five blocks gives 1/5 = 0.2, and
// ten frames leave room for all of them.
TEST_F(Download, FreshDownloadAsksFromZeroAndRunsToOne) {
    start();
    app.frames(10);
    ASSERT_FALSE(app.http().sent().empty());
    EXPECT_EQ(*app.http().sent().back().header("Range"), "bytes=0-");
    EXPECT_EQ(app.http().sent().back().method, "GET");
    ASSERT_EQ(progresses.size(), 5u);
    EXPECT_FLOAT_EQ(progresses.front(), 0.2f);
    EXPECT_FLOAT_EQ(progresses.back(), 1.f);
    EXPECT_TRUE(std::is_sorted(progresses.begin(), progresses.end()));
    EXPECT_EQ(completed, std::vector<std::string>{target().string()});
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(readAll(target()), content);
    EXPECT_TRUE(app.log().contains("[Download] CompleteContent()"));
}

// The inner braces close the stream, so the 3 MiB are on disk before the download looks at them.
// It asks from 3 * 1048576 = 3145728, and the two remaining blocks report 4/5 and 5/5.
TEST_F(Download, APartialFileIsContinuedFromItsLength) {
    { std::ofstream(target(), std::ios::binary) << content.substr(0, 3 * kMiB); }
    start();
    app.frames(10);
    EXPECT_EQ(*app.http().sent().back().header("Range"), "bytes=3145728-");
    ASSERT_EQ(progresses.size(), 2u);
    EXPECT_FLOAT_EQ(progresses.front(), 0.8f) << "the stored part counts from the first block on";
    EXPECT_FLOAT_EQ(progresses.back(), 1.f);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(readAll(target()), content);
}

// Status 200 means the body starts at byte 0, whatever was asked for. Appending it to the stored 2
// MiB would make a 7 MiB file; the first report of 0.2 shows that counting restarts as well.
TEST_F(Download, AServerThatIgnoresTheRangeGetsTheFileWrittenFromTheStart) {
    app.http().setHandler([this](const engine::HttpRequestSpec&) -> std::optional<engine::ScriptedReply> {
        return engine::ScriptedReply{200, content, ""};
    });
    { std::ofstream(target(), std::ios::binary) << content.substr(0, 2 * kMiB); }
    start();
    app.frames(10);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(readAll(target()), content) << "the stored part is not left in front of the whole file";
    EXPECT_FLOAT_EQ(progresses.front(), 0.2f);
}

// The stored file is five bytes too long, so the request starts at 5242885, past the 5242880
// available, and gets 416. Were the file kept, the next attempt would ask for the same impossible
// range.
TEST_F(Download, ARangeBeyondTheFileDeletesThePartAndFailsOnce) {
    { std::ofstream(target(), std::ios::binary) << content << "extra"; }
    start();
    app.frames(5);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_TRUE(app.log().contains("[Download] SendWebRequest done true HTTP/1.1 416"));
}

// Unlike 416, a 503 says nothing against the stored bytes, so the part keeps its 1 MiB and can be
// continued.
TEST_F(Download, AnInterruptedTransferKeepsThePartForTheNextAttempt) {
    app.http().setHandler([this](const engine::HttpRequestSpec&) -> std::optional<engine::ScriptedReply> {
        return engine::ScriptedReply{503, "", ""};
    });
    { std::ofstream(target(), std::ios::binary) << content.substr(0, kMiB); }
    start();
    app.frames(5);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(fs::file_size(target()), kMiB);
}

// Each of the five names reports one failure and none leads to a request, so the check comes
// before any network use.
TEST_F(Download, ANameThatIsNotAPlainFileNameIsRefused) {
    for (const char* name : {"../evil.apk", "/tmp/x.apk", "a/b.apk", "", ".."}) {
        start(name);
    }
    app.frames(3);
    EXPECT_EQ(failures, 5);
    EXPECT_TRUE(app.http().sent().empty());
}

// Dots are dropped and the rest is joined, so "2.0.10" becomes "2010.apk" and "..." has nothing
// left to name. A slash, a space or a non-ASCII character rejects the whole text instead of being
// removed.
TEST(InstallFileNames, VersionTextsBecomePlainNamesOrNothing) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"1.2.3", "123.apk"},      {"2.0.10", "2010.apk"}, {"v2_beta-1", "v2_beta-1.apk"},
        {"../../x", std::nullopt}, {"1/2", std::nullopt},  {"", std::nullopt},
        {"...", std::nullopt},     {"1.0 ", std::nullopt}, {"版本", std::nullopt},
    };
    for (const auto& [version, expected] : cases)
        EXPECT_EQ(game::InstallFileName::fromVersion(version), expected) << version;
}

TEST(NetworkDownloaderUnit, ProgressAndSpeedFollowTheBytesOnDisk) {
    // The process id keeps test processes running at the same time off each other's file.
    const fs::path path = fs::temp_directory_path() / ("vegstall-dl-" + std::to_string(::getpid()));
    fs::remove(path);
    double now = 10.0;
    engine::HttpRequestSpec requestSpec;
    {
        // The downloader hooks its callbacks into requestSpec, and the clock lambda reads now by
        // reference, so assigning now moves time.
        NetworkDownloader downloader(path.string(), requestSpec, [&] { return now; });
        EXPECT_EQ(downloader.DownloadProgress(), 0.f) << "before the length is known";
        requestSpec.onResponseStart(200, 4096);
        EXPECT_EQ(downloader.FileSize(), 4096);
        const std::string block(1024, 'x');
        now = 10.5;
        EXPECT_TRUE(requestSpec.onReceive(block));
        EXPECT_EQ(downloader.DownloadSpeed, 0.f) << "sampled at most once a second";
        now = 12.0;
        EXPECT_TRUE(requestSpec.onReceive(block));
        // Two seconds after the start at 10.0, 2048 bytes have arrived: 1024 bytes a second, which
        // Speed() gives as 1 after dividing by 1024.
        EXPECT_FLOAT_EQ(downloader.DownloadSpeed, 1024.f);
        EXPECT_FLOAT_EQ(downloader.Speed(), 1.f);
        EXPECT_FLOAT_EQ(downloader.DownloadProgress(), 0.5f);
        EXPECT_FALSE(requestSpec.onReceive(std::string_view())) << "an empty block is refused";
        downloader.Clean();
        EXPECT_FALSE(requestSpec.onReceive(block)) << "nothing is written once the file is closed";
    }
    // Exactly the two accepted blocks; the empty one and the one after Clean() added nothing.
    EXPECT_EQ(fs::file_size(path), 2048u);
    engine::HttpRequestSpec refused;
    NetworkDownloader errorPage(path.string(), refused, [] { return 0.0; });
    refused.onResponseStart(404, 10);
    // An error status makes the block handler refuse the body, so an error page does not end up in
    // the package.
    EXPECT_FALSE(refused.onReceive("not found"));
    fs::remove(path);
}

}  // namespace
