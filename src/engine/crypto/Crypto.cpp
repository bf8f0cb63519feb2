/*
 * Computes digests, keyed signatures, Base64 text and random identifiers over byte strings held in
 * memory. Both hashes share one padding routine that hands 64-byte blocks to a lambda, which
 * updates the running state; HMAC is then two SHA-1 passes. Random bytes come from the kernel and
 * feed the UUID maker, which inherits their rule of throwing rather than returning weak data. The
 * only state kept between calls is constant tables.
 */
#include "engine/crypto/Crypto.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Value of one Base64 character, or -1 for anything outside the standard alphabet.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// MD5 (RFC 1321) and SHA-1 (FIPS 180-4) are written here rather than taken from OpenSSL: they are all
// the client signs with, and libcrypto with its initialisation costs the desktop client's start several
// milliseconds before its first frame. Both are checked against their standards' test suites and
// against OpenSSL in the tests.
namespace {

// `bits` must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value. The
// hashes here use rotations from 1 to 30.
std::uint32_t rotateLeft(std::uint32_t x, int bits) {
    return (x << bits) | (x >> (32 - bits));
}

// Feeds `bytes` in 64-byte blocks followed by the standard padding: 0x80, zeros, then the message's
// length in bits (little-endian for MD5, big-endian for SHA-1) in the last eight bytes.
template <typename Block>
void padded(std::string_view bytes, bool bigEndianLength, Block&& block) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Integer division rounds down to full blocks: 130 bytes give whole = 128, leaving 2 for the
    // tail.
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64) block(data + at);
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - whole;
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (rest > 0) std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // The marker and the length need 9 bytes after the remainder. With 55 left over they just fit
    // in one block (55 + 9 = 64); with 56 they spill into a second.
    const std::size_t tailLength = rest + 1 + 8 <= 64 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) {
        const auto byte = static_cast<unsigned char>(bits >> (8 * i));
        // For a 3-byte message the length is 24 bits: that byte lands in tail[63] for SHA-1 and in
        // tail[56] for MD5, with zeros in the other seven.
        tail[bigEndianLength ? tailLength - 1 - i : tailLength - 8 + i] = byte;
    }
    block(tail);
    if (tailLength == 128) block(tail + 64);
}

// K[i] = floor(|sin(i + 1)| * 2^32), exact in double precision for every i.
const std::array<std::uint32_t, 64>& md5Constants() {
    static const std::array<std::uint32_t, 64> table = [] {
        std::array<std::uint32_t, 64> k{};
        for (int i = 0; i < 64; ++i)
            k[i] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
        return k;
    }();
    return table;
}

using Sha1Digest = std::array<std::uint8_t, 20>;

// The five words of `h` carry the state from block to block, so blocks must arrive in message
// order. Words are read and written most significant byte first, the opposite of md5().
Sha1Digest sha1(std::string_view bytes) {
    std::uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    padded(bytes, true, [&](const unsigned char* p) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t{p[4 * i]} << 24 | std::uint32_t{p[4 * i + 1]} << 16 |
                   std::uint32_t{p[4 * i + 2]} << 8 | std::uint32_t{p[4 * i + 3]};
        // Stretches the block's 16 words to 80, each built from earlier ones, so this has to run
        // in rising order.
        for (int i = 16; i < 80; ++i) w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999u;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1u;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDCu;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6u;
            }
            // Computed before the registers move, because it needs the old values of all five; the
            // assignments below then shift from the far end so that none is overwritten before it
            // is copied.
            const std::uint32_t next = rotateLeft(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotateLeft(b, 30);
            b = a;
            a = next;
        }
        // The block's result is added to the previous state, not stored over it, which chains the
        // blocks together.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    });
    Sha1Digest digest{};
    // Takes the high byte of each word first: digest[5] is h[1] >> 16.
    for (int i = 0; i < 20; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

}  // namespace

std::array<std::uint8_t, 16> md5(std::string_view bytes) {
    // One row for each group of 16 steps, cycled by the step number: step 17 uses shifts[1][1], a
    // rotation by 9.
    static constexpr int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    const std::array<std::uint32_t, 64>& k = md5Constants();
    std::uint32_t h[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    padded(bytes, false, [&](const unsigned char* p) {
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = std::uint32_t{p[4 * i]} | std::uint32_t{p[4 * i + 1]} << 8 |
                   std::uint32_t{p[4 * i + 2]} << 16 | std::uint32_t{p[4 * i + 3]} << 24;
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                // Each group visits all 16 message words once in its own order; here steps 16, 17
                // and 18 read words 1, 6 and 11.
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // Must be taken before the registers rotate, since it uses the old a, b, c and d.
            const std::uint32_t rotated = rotateLeft(a + f + k[i] + m[g], shifts[i / 16][i % 4]);
            a = d;
            d = c;
            c = b;
            b = b + rotated;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    });
    std::array<std::uint8_t, 16> digest{};
    // Low byte first, so digest[5] is h[1] >> 8.
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (8 * (i % 4)));
    return digest;
}

std::string md5HexUpper(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(32);
    for (std::uint8_t b : md5(bytes)) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0x0F]);
    }
    return hex;
}

// RFC 2104 over SHA-1: a key longer than the 64-byte block is hashed first, a shorter one padded with
// zeros (an empty key included).
std::string hmacSha1(std::string_view key, std::string_view data) {
    std::string block(64, '\0');
    // A key of exactly 64 bytes is used as it is. A longer one shrinks to its 20-byte digest, and
    // the other 44 bytes of the block stay zero.
    if (key.size() > block.size()) {
        const Sha1Digest hashed = sha1(key);
        std::memcpy(block.data(), hashed.data(), hashed.size());
    } else {
        std::memcpy(block.data(), key.data(), key.size());
    }
    // Both copies are taken from the unmasked block, because each pass needs the key under its own
    // mask.
    std::string inner(block), outer(block);
    for (char& c : inner) c = static_cast<char>(c ^ 0x36);
    for (char& c : outer) c = static_cast<char>(c ^ 0x5c);
    inner.append(data);
    const Sha1Digest innerDigest = sha1(inner);
    outer.append(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size());
    const Sha1Digest mac = sha1(outer);
    // The length is passed explicitly because the digest may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(mac.data()), mac.size());
}

std::string base64Encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        // Up to three bytes are packed from the top of a 24-bit group, and absent ones stay zero.
        // A lone "M" (0x4D) splits into 19 and 16, giving "TQ" followed by "==".
        std::uint32_t group = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (n > 1) group |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        if (n > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        text.push_back(alphabet[(group >> 18) & 63]);
        text.push_back(alphabet[(group >> 12) & 63]);
        text.push_back(n > 1 ? alphabet[(group >> 6) & 63] : '=');
        text.push_back(n > 2 ? alphabet[group & 63] : '=');
    }
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Strict: white space, stray padding and characters outside the alphabet are refused.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        // Padding counts only in the final group. An '=' elsewhere, or one in third place without
        // another after it, reaches base64Value() and is refused there.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            int value = 0;
            if (j < 4 - static_cast<size_t>(padding)) {
                value = base64Value(text[i + j]);
                if (value < 0) return std::nullopt;
            }
            // Padding positions shift in zeros, so the group is 24 bits wide in each case and the
            // bytes below sit at fixed places.
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
        if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
        if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFF));
    }
    return bytes;
}

// The kernel's generator (getrandom, else /dev/urandom), the same source OpenSSL seeds itself from.
std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t at = 0;
    while (at < count) {
        // The call may return fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from `at`. Other failures move on to the device file.
        const ssize_t n = ::getrandom(bytes.data() + at, count - at, 0);
        if (n > 0) {
            at += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (at < count) {
        // Fills only what is still lacking; bytes already obtained are kept. If the device cannot
        // be opened, the loop is skipped and the shortfall leads to the throw below.
        int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        while (fd >= 0 && at < count) {
            const ssize_t n = ::read(fd, bytes.data() + at, count - at);
            if (n > 0)
                at += static_cast<std::size_t>(n);
            else if (!(n < 0 && errno == EINTR))
                break;
        }
        if (fd >= 0) ::close(fd);
    }
    if (at < count) {
        // Falling back to a weaker source would make trace ids and uuids guessable.
        logError("the system random generator failed");
        throw std::runtime_error("the system random generator failed");
    }
    return bytes;
}

std::string randomUuid() {
    std::string raw = randomBytes(16);
    // The high half of byte 6 becomes the version, 4, and the top two bits of byte 8 become binary
    // 10. A raw 0xFF turns into 0x4F and 0xBF respectively, leaving 122 random bits.
    raw[6] = static_cast<char>((static_cast<unsigned char>(raw[6]) & 0x0F) | 0x40);
    raw[8] = static_cast<char>((static_cast<unsigned char>(raw[8]) & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < raw.size(); ++i) {
        // Dashes before these bytes give the 8-4-4-4-12 layout: 32 digits plus 4 dashes make the
        // 36 reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        const auto b = static_cast<unsigned char>(raw[i]);
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
    // Unequal lengths return at once, so the length itself is not hidden. Two empty strings are
    // equal.
    if (a.size() != b.size()) return false;
    // Every byte is looked at whatever the earlier ones held; volatile keeps the compiler from
    // stopping at the first difference.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace engine
