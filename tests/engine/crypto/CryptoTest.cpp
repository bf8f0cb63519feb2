/*
 * Checks the hashing, encoding, comparison and random helpers. Digests are compared with the
 * published RFC vectors and then with OpenSSL on generated data, where block boundaries matter.
 * Base64 is tested with known pairs, a round trip over all byte values and malformed input. Random
 * output has no expected value, so those tests check its length or form and that results differ.
 */
#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <set>
#include <string>

namespace engine {
namespace {

// Turns raw digest bytes into lower-case hex, as hmacSha1 returns bytes. The loop variable must be
// unsigned: a negative char shifted right would give an index below zero. 0xB6 gives 'b' and then
// '6'.
std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

TEST(Crypto, Md5MatchesRfc1321Suite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(md5HexUpper(input), expected) << input;
    const auto raw = md5("abc");
    // First and last byte of the "abc" digest above, which fixes the byte order of the raw form.
    EXPECT_EQ(raw[0], 0x90);
    EXPECT_EQ(raw[15], 0x72);
}

TEST(Crypto, Md5HashesEmbeddedZeroBytes) {
    // The length 3 is needed because a plain literal would end at the zero byte. A hash that
    // stopped there would equal that of "a".
    EXPECT_NE(md5HexUpper(std::string("a\0b", 3)), md5HexUpper("a"));
}

TEST(Crypto, HmacSha1MatchesRfc2202Suite) {
    // 80 bytes exceed the 64-byte block, so HMAC must hash this key before using it.
    const std::string longKey(80, '\xaa');
    std::string key4;
    for (int i = 1; i <= 25; ++i) key4.push_back(static_cast<char>(i));
    struct Case {
        std::string key, data, digest;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key4, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {longKey, "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        const std::string mac = hmacSha1(c.key, c.data);
        EXPECT_EQ(mac.size(), 20u);
        EXPECT_EQ(hex(mac), c.digest) << c.data;
    }
    // An empty key is legal HMAC (padded with zeros) and must not crash.
    EXPECT_EQ(hex(hmacSha1("", "")), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

// Every length around the 64-byte block and its padding boundaries (55, 56, 63, 64, 119, 120 ...), and
// keys shorter and longer than the block, against OpenSSL's digests of the same bytes.
TEST(Crypto, DigestsAgreeWithOpenSslAtEveryLengthAroundABlock) {
    // The fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(7);
    for (std::size_t length = 0; length <= 300; ++length) {
        std::string data(length, '\0');
        for (char& c : data) c = static_cast<char>(random());
        // One buffer serves both digests; size is rewritten by each call, to 16 for MD5 and then
        // 20 for SHA-1.
        unsigned char expected[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        ASSERT_EQ(EVP_Digest(data.data(), data.size(), expected, &size, EVP_md5(), nullptr), 1);
        const auto digest = md5(data);
        EXPECT_EQ(std::string(digest.begin(), digest.end()), std::string(expected, expected + size))
            << "md5 of " << length << " bytes";

        // Key lengths run from 0 to 149 and so cross the block size. For example, 200 data bytes
        // go with a key made of their first 50.
        const std::string key = data.substr(0, length % 150);
        ASSERT_NE(HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), expected, &size),
                  nullptr);
        EXPECT_EQ(hmacSha1(key, data), std::string(reinterpret_cast<const char*>(expected), size))
            << "hmac-sha1 with a " << key.size() << "-byte key over " << length << " bytes";
    }
    // A million bytes is exactly 15625 blocks of 64, so the padding needs a block of its own.
    EXPECT_EQ(md5HexUpper(std::string(1000000, 'a')), "7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(Crypto, ConstantTimeEqualComparesEveryByte) {
    EXPECT_TRUE(constantTimeEqual("", ""));
    EXPECT_TRUE(constantTimeEqual("signature", "signature"));
    // The pairs differ in the last byte, the first byte, the length, and after an embedded zero,
    // so stopping early at any of these would show.
    EXPECT_FALSE(constantTimeEqual("signature", "signaturf"));
    EXPECT_FALSE(constantTimeEqual("Signature", "signature"));
    EXPECT_FALSE(constantTimeEqual("sig", "signature"));
    EXPECT_FALSE(constantTimeEqual(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(Crypto, Base64MatchesRfc4648AndRoundTrips) {
    // One leftover byte is padded with "==", two with "=", and a multiple of three needs none.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), std::optional<std::string>(plain));
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
    // Four bytes always give eight characters ending in "==", which the trace id relies on.
    EXPECT_EQ(base64Encode(std::string("\xff\xff\xff\x7f", 4)), "////fw==");
}

TEST(Crypto, Base64DecodeRejectsMalformedText) {
    // Covers missing and surplus padding, whitespace, text after the padding, padding at the start
    // or in the middle, and a character outside the alphabet.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9v", "Zg==Zg==", "=Zg=", "Zm9*", "Zm=v"}) {
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
    }
}

TEST(Crypto, RandomUuidIsVersion4AndFresh) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = randomUuid();
        ASSERT_EQ(id.size(), 36u);
        // The dashes split the text into groups of 8, 4, 4, 4 and 12 digits.
        for (size_t at : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[at], '-');
        EXPECT_EQ(id[14], '4');
        // The top two bits of this digit are fixed to 10, which leaves 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        for (char c : id) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Crypto, RandomBytesHaveRequestedLengthAndVary) {
    EXPECT_TRUE(randomBytes(0).empty());
    EXPECT_EQ(randomBytes(33).size(), 33u);
    // Two equal draws of 16 random bytes have a chance of 1 in 2^128.
    EXPECT_NE(randomBytes(16), randomBytes(16));
}

}  // namespace
}  // namespace engine
