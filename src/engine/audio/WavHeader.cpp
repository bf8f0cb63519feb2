/*
 * Computes a WAV's playing time by walking its chunks up to the data chunk, then dividing the data
 * size by the byte rate, or the sample count by the sample rate for formats other than 1 that give
 * one. The format chunk must come before the data, and nothing after the data chunk's header is
 * read. The stream has to be seekable, since the file size is found by going to its end.
 */
#include "engine/audio/WavHeader.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

std::uint32_t le32(const unsigned char* p) {
    // Widening each byte first keeps the shift by 24 out of signed int, which a top byte of 0x80
    // or more would not fit.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool readExactly(std::istream& in, unsigned char* into, std::size_t count) {
    in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

}  // namespace

std::optional<double> wavLengthSeconds(std::istream& in) {
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in || fileSize < 12) return std::nullopt;

    unsigned char riff[12];
    if (!readExactly(in, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::uint16_t format = 0, blockAlign = 0;
    std::uint32_t sampleRate = 0, byteRate = 0, factSamples = 0;
    bool haveFormat = false;
    for (;;) {
        unsigned char header[8];
        if (!readExactly(in, header, 8)) return std::nullopt;  // no data chunk
        const std::uint32_t size = le32(header + 4);
        const std::streamoff bodyStart = in.tellg();
        if (std::memcmp(header, "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            // The first 16 bytes are enough; the rest of a longer format chunk is skipped by the
            // seek below, which counts from bodyStart.
            if (size < fmt.size() || !readExactly(in, fmt.data(), fmt.size())) return std::nullopt;
            format = le16(&fmt[0]);
            sampleRate = le32(&fmt[4]);
            byteRate = le32(&fmt[8]);
            blockAlign = le16(&fmt[12]);
            haveFormat = true;
        } else if (std::memcmp(header, "fact", 4) == 0 && size >= 4) {
            unsigned char fact[4];
            if (!readExactly(in, fact, 4)) return std::nullopt;
            factSamples = le32(fact);
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat || sampleRate == 0) return std::nullopt;
            // Streamed recordings leave the size at its maximum; what is really there is what counts.
            const auto available = static_cast<std::uint64_t>(fileSize - bodyStart);
            // With a declared size of 0xFFFFFFFF but 352800 bytes present, 352800 counts; at
            // 176400 bytes a second that is 2 seconds.
            const std::uint64_t dataBytes = std::min<std::uint64_t>(size, available);
            if (format != 1 && factSamples != 0) return static_cast<double>(factSamples) / sampleRate;
            const std::uint64_t rate = byteRate != 0 ? byteRate : std::uint64_t{sampleRate} * blockAlign;
            if (rate == 0) return std::nullopt;
            return static_cast<double>(dataBytes) / static_cast<double>(rate);
        }
        // Chunks are padded to an even length.
        in.clear();
        // An odd size is followed by one pad byte: a body of 5 bytes at offset 20 puts the next
        // header at 26.
        in.seekg(bodyStart + static_cast<std::streamoff>(size) + (size & 1), std::ios::beg);
        if (!in || bodyStart + static_cast<std::streamoff>(size) > fileSize) return std::nullopt;
    }
}

}  // namespace engine
