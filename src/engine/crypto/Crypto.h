#pragma once
// Digests, message authentication, Base64 and randomness for request signing and identifiers, with no
// library behind them (randomness comes from the kernel).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::array<std::uint8_t, 16> md5(std::string_view bytes);

// 32 uppercase hex digits, first byte first: the form the Content-MD5 header carries.
std::string md5HexUpper(std::string_view bytes);

// The 20 raw bytes of HMAC-SHA1(key, data).
std::string hmacSha1(std::string_view key, std::string_view data);

// Standard alphabet with '=' padding, no line breaks.
std::string base64Encode(std::string_view bytes);

// nullopt for characters outside the alphabet, wrong padding or a length that is not a multiple of 4.
std::optional<std::string> base64Decode(std::string_view text);

// RFC 4122 version 4, lowercase with dashes, from the cryptographic generator.
std::string randomUuid();

// Bytes from the cryptographic generator.
std::string randomBytes(std::size_t count);

// Equal strings, compared in a time that depends on their length only (for signatures and tokens).
bool constantTimeEqual(std::string_view a, std::string_view b);

}  // namespace engine
