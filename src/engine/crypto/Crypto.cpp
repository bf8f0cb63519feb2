#include "engine/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

const unsigned char* asBytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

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

std::array<std::uint8_t, 16> md5(std::string_view bytes) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size()) {
        // Only a broken OpenSSL install gets here; a wrong digest would sign garbage, so refuse loudly.
        logError("MD5 is not available from OpenSSL");
        throw std::runtime_error("md5 failed");
    }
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

std::string hmacSha1(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t length = 0;
    // A zero-length key is legal for HMAC but OpenSSL wants a non-null pointer for it.
    static const unsigned char emptyKey = 0;
    const unsigned char* keyBytes = key.empty() ? &emptyKey : asBytes(key);
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA1", nullptr, keyBytes, key.size(), asBytes(data), data.size(),
                  out, sizeof out, &length) == nullptr ||
        length != 20) {
        logError("HMAC-SHA1 is not available from OpenSSL");
        throw std::runtime_error("hmac-sha1 failed");
    }
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string base64Encode(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return text;
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), asBytes(bytes),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Decoded by hand: EVP_DecodeBlock skips white space and cannot tell padding from zero bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            int value = 0;
            if (j < 4 - static_cast<size_t>(padding)) {
                value = base64Value(text[i + j]);
                if (value < 0) return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
        if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
        if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFF));
    }
    return bytes;
}

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (count == 0) return bytes;
    // RAND_bytes takes an int length, so large requests go in pieces.
    constexpr std::size_t piece = 1u << 30;
    for (std::size_t at = 0; at < count; at += piece) {
        const std::size_t length = std::min(piece, count - at);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data() + at), static_cast<int>(length)) != 1) {
            // Falling back to a weaker source would make trace ids and uuids guessable.
            logError("the system random generator failed");
            throw std::runtime_error("RAND_bytes failed");
        }
    }
    return bytes;
}

std::string randomUuid() {
    std::string raw = randomBytes(16);
    raw[6] = static_cast<char>((static_cast<unsigned char>(raw[6]) & 0x0F) | 0x40);
    raw[8] = static_cast<char>((static_cast<unsigned char>(raw[8]) & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        const auto b = static_cast<unsigned char>(raw[i]);
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine
