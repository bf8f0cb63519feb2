/*
 * Checks the length read from WAV headers and the play state of a backend that makes no sound.
 * makeWav builds files byte by byte, both for the header cases and for the clip the backend loads
 * from disk. The backend asks a lambda for the time, and that lambda reads now_, so a test
 * advances time by adding to now_ and then looks at isPlaying. No test waits for real time to
 * pass.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Writes the low byte first, as WAV requires, whatever the host's byte order: 16 becomes 10 00 00
// 00 in hex.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The defaults describe half a second: 8000 samples a second at 2 bytes each is 16000 bytes a
// second, and there are 8000 data bytes.
struct WavShape {
    std::uint32_t sampleRate = 8000;
    std::uint16_t channels = 1;
    std::uint16_t bits = 16;
    std::uint32_t dataBytes = 8000;
    std::optional<std::uint32_t> declaredDataSize;  // what the header claims, when it lies
    std::string extraChunkBeforeData;               // e.g. a LIST chunk
    bool withFormat = true;
};

// The body is built first because the RIFF size field counts everything after itself, "WAVE"
// included.
std::string makeWav(const WavShape& shape) {
    std::string body = "WAVE";
    if (shape.withFormat) {
        body += "fmt ";
        // 16 is the byte count of the six fields that follow (2 + 2 + 4 + 4 + 2 + 2); the 1 after
        // it marks plain PCM.
        put32(body, 16);
        put16(body, 1);
        put16(body, shape.channels);
        put32(body, shape.sampleRate);
        // Bytes of one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
        const std::uint16_t blockAlign = static_cast<std::uint16_t>(shape.channels * shape.bits / 8);
        put32(body, shape.sampleRate * blockAlign);
        put16(body, blockAlign);
        put16(body, shape.bits);
    }
    body += shape.extraChunkBeforeData;
    body += "data";
    // The size written here may differ from the number of zero bytes that follow, which lets a
    // case claim more data than it has.
    put32(body, shape.declaredDataSize.value_or(shape.dataBytes));
    body += std::string(shape.dataBytes, '\0');
    std::string wav = "RIFF";
    put32(wav, static_cast<std::uint32_t>(body.size()));
    return wav + body;
}

std::string listChunk(const std::string& payload) {
    std::string chunk = "LIST";
    put32(chunk, static_cast<std::uint32_t>(payload.size()));
    chunk += payload;
    // RIFF chunks start on even offsets. The 7-byte payload "INFOabc" is declared as 7 but takes 8
    // bytes, so a reader that ignores the pad byte misses the data chunk.
    if (payload.size() % 2 != 0) chunk.push_back('\0');
    return chunk;
}

std::optional<double> lengthOf(const std::string& bytes) {
    std::istringstream in(bytes);
    return wavLengthSeconds(in);
}

TEST(WavHeader, LengthFromTheHeader) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<double> seconds;
    };
    const std::string valid = makeWav({});
    // The stereo case holds 352800 bytes at 44100 * 4 = 176400 a second, hence 2 s. A data size of
    // 0xFFFFFFFF is not believed, and the bytes present decide. The cut at 30 falls inside the
    // format chunk, which ends at byte 36.
    const Case cases[] = {
        {"mono 16-bit 0.5 s", valid, 0.5},
        {"stereo 44.1 kHz 2 s", makeWav({.sampleRate = 44100, .channels = 2, .dataBytes = 44100 * 4 * 2}),
         2.0},
        {"odd LIST chunk first", makeWav({.extraChunkBeforeData = listChunk("INFOabc")}), 0.5},
        {"size left at maximum", makeWav({.declaredDataSize = 0xFFFFFFFFu}), 0.5},
        {"no format chunk", makeWav({.withFormat = false}), std::nullopt},
        {"zero sample rate", makeWav({.sampleRate = 0}), std::nullopt},
        {"not RIFF", "RIFX" + valid.substr(4), std::nullopt},
        {"cut inside the header", valid.substr(0, 30), std::nullopt},
        {"empty", "", std::nullopt},
        {"chunk larger than file", makeWav({.extraChunkBeforeData = "junk\xff\xff\xff\x0f"}), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto seconds = lengthOf(c.bytes);
        // Stops here on a mismatch, since the check below dereferences both optionals.
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.what;
        if (seconds) {
            EXPECT_NEAR(*seconds, *c.seconds, 1e-9) << c.what;
        }
    }
}

// Gives each test a backend over a folder with one valid half-second clip and one file that is not
// a WAV. The process id in the path keeps test processes running side by side apart.
class SilentAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("silent-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Audio");
        std::ofstream(root_ / "Audio" / "click.wav", std::ios::binary) << makeWav({});
        std::ofstream(root_ / "Audio" / "broken.wav", std::ios::binary) << "not a wav";
        // The lambda captures the fixture, so each call sees the current now_ rather than the
        // value at creation.
        backend_ = std::make_unique<SilentAudioBackend>(root_.string(), [this] { return now_; });
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
    double now_ = 100.0;
    std::unique_ptr<SilentAudioBackend> backend_;
};

TEST_F(SilentAudio, ClipPlaysForItsLength) {
    auto clip = backend_->loadClip("click");
    EXPECT_FLOAT_EQ(clip->lengthSeconds, 0.5f);
    EXPECT_EQ(clip->name, "click");
    EXPECT_EQ(backend_->loadClip("click"), clip);  // loaded once

    auto source = backend_->createSource();
    source->play();
    EXPECT_FALSE(source->isPlaying());  // nothing to play yet
    source->setClip(clip);
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // 0.49 and then 0.02 more step across the end of the 0.5 s clip.
    now_ += 0.49;
    EXPECT_TRUE(source->isPlaying());
    now_ += 0.02;
    EXPECT_FALSE(source->isPlaying());
    source->play();  // again from the start
    EXPECT_TRUE(source->isPlaying());
    now_ += 0.3;
    source->play();  // restarts while playing
    // 0.6 s have passed since the first of these two plays, so the sound is still on only because
    // the second one restarted it.
    now_ += 0.3;
    EXPECT_TRUE(source->isPlaying());
    source->setClip(clip);  // a new clip stops the old sound
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudio, LoopPlaysUntilStoppedAndCanFinishItsRound) {
    auto source = backend_->createSource();
    source->setClip(backend_->loadClip("click"));
    source->setLoop(true);
    source->play();
    // 60.2 s is 120 full rounds of 0.5 s and 0.2 s of the next.
    now_ += 60.2;
    EXPECT_TRUE(source->isPlaying());
    source->setLoop(false);  // 0.2 s into a round: 0.3 s left
    now_ += 0.29;
    EXPECT_TRUE(source->isPlaying());
    now_ += 0.02;
    EXPECT_FALSE(source->isPlaying());

    source->setLoop(true);
    source->play();
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    now_ += 1;
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudio, PauseKeepsTheRemainingTime) {
    auto source = backend_->createSource();
    source->setClip(backend_->loadClip("click"));
    source->play();
    now_ += 0.2;
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    // Time spent paused does not count: the 30 s leave the remaining 0.3 s untouched.
    now_ += 30;
    EXPECT_FALSE(source->isPlaying());
    source->play();  // 0.3 s left
    EXPECT_TRUE(source->isPlaying());
    now_ += 0.29;
    EXPECT_TRUE(source->isPlaying());
    now_ += 0.02;
    EXPECT_FALSE(source->isPlaying());

    source->pause();  // pausing a finished sound keeps it finished: play starts over
    source->play();
    now_ += 0.45;
    EXPECT_TRUE(source->isPlaying());
    // Only 0.05 s were left here. Lasting another 0.45 s shows that stop drops the position, where
    // pause keeps it.
    source->stop();
    source->play();  // after stop, from the start
    now_ += 0.45;
    EXPECT_TRUE(source->isPlaying());
}

// A missing file and an unreadable one both give a usable clip of one second, and the log names
// the clip.
TEST_F(SilentAudio, UnreadableClipsStillPlayForOneSecond) {
    LogCapture log;
    for (const char* name : {"missing", "broken"}) {
        auto clip = backend_->loadClip(name);
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->lengthSeconds, 1.0f);
        EXPECT_TRUE(log.contains(name));
        auto source = backend_->createSource();
        source->setClip(clip);
        source->play();
        now_ += 0.9;
        EXPECT_TRUE(source->isPlaying());
        now_ += 0.2;
        EXPECT_FALSE(source->isPlaying());
    }
}

}  // namespace
}  // namespace engine
