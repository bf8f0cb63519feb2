/*
 * Stores four user fields in a PNG as a text chunk and reads them back. stampInto writes them as
 * JSON behind the keyword, directly after the header chunk; readFrom walks the chunks up to the
 * pixel data and accepts a text chunk only if its size, checksum and keyword fit. Both rely on the
 * PNG chunk layout of length, type, data and CRC, with 12 bytes around the data.
 */
#include "game/cashout/ShareCardStamp.h"

#include <array>
#include <cstring>

#include "protocol/Json.h"

namespace game {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::string_view kKeyword = "vegstall-share-card";
// A stamp is a few hundred bytes; anything much larger is not ours.
constexpr std::uint32_t kLargestStamp = 16 * 1024;

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Built once on the first call and shared by later ones.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t readBig(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
           b[at + 3];
}

void writeBig(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

bool isPng(std::span<const std::uint8_t> png) {
    // The signature plus one empty chunk is 20 bytes, so the first length field can be read
    // without a further check.
    return png.size() >= kSignature.size() + 12 &&
           std::memcmp(png.data(), kSignature.data(), kSignature.size()) == 0;
}

}  // namespace

ShareCardStamp ShareCardStamp::of(const protocol::UserModel& user) {
    return {user.mid, user.nick, user.invite_code, user.share_url};
}

std::vector<std::uint8_t> ShareCardStamp::stampInto(std::span<const std::uint8_t> png) const {
    if (!isPng(png)) return {};
    // A PNG header chunk has 13 data bytes, so this gives 8 + 12 + 13 = 33, the offset where the
    // stamp goes in.
    const std::size_t headerEnd = kSignature.size() + 12 + readBig(png, kSignature.size());
    if (headerEnd > png.size()) return {};
    protocol::Json j = protocol::Json::object();
    j["mid"] = mid;
    j["nick"] = nick;
    j["code"] = code;
    j["link"] = link;
    // ASCII only (a text chunk is Latin-1): the nickname's characters travel as \u escapes.
    const std::string text = j.dump(-1, ' ', true, protocol::Json::error_handler_t::replace);
    std::vector<std::uint8_t> chunk;  // type + data, what the CRC covers
    chunk.insert(chunk.end(), {'t', 'E', 'X', 't'});
    chunk.insert(chunk.end(), kKeyword.begin(), kKeyword.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), text.begin(), text.end());

    std::vector<std::uint8_t> out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(headerEnd));
    // The length leaves out the 4 type bytes: a 19-byte keyword, the zero and 100 bytes of text
    // give 120, while chunk holds 124.
    writeBig(out, static_cast<std::uint32_t>(chunk.size() - 4));
    out.insert(out.end(), chunk.begin(), chunk.end());
    writeBig(out, crc32(chunk));
    // A new stamp lands before an older one, and readFrom returns the first it finds.
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(headerEnd), png.end());
    return out;
}

std::optional<ShareCardStamp> ShareCardStamp::readFrom(std::span<const std::uint8_t> png) {
    if (!isPng(png)) return std::nullopt;
    std::size_t at = kSignature.size();
    while (at + 12 <= png.size()) {
        const std::uint32_t length = readBig(png, at);
        // The loop condition guarantees 12 bytes from at on, so the subtraction cannot wrap. A
        // length running past the end stops the search.
        if (length > png.size() - at - 12) return std::nullopt;
        const auto chunk = png.subspan(at + 4, length + 4);
        const std::string_view type(reinterpret_cast<const char*>(chunk.data()), 4);
        if (type == "IDAT" || type == "IEND") return std::nullopt;  // the stamp sits before the pixels
        // The size is tested first, so no checksum is computed over a large foreign text chunk.
        if (type == "tEXt" && length <= kLargestStamp && crc32(chunk) == readBig(png, at + 8 + length)) {
            const std::string_view data(reinterpret_cast<const char*>(chunk.data()) + 4, length);
            if (data.starts_with(kKeyword) && data.size() > kKeyword.size() &&
                data[kKeyword.size()] == '\0') {
                // Parsing without exceptions turns bad text into a non-object, which the next line
                // rejects.
                const auto j = protocol::Json::parse(data.substr(kKeyword.size() + 1), nullptr, false);
                if (!j.is_object()) return std::nullopt;
                ShareCardStamp stamp;
                // A missing key or a value of the wrong type throws, and the whole stamp is
                // refused, never returned half filled.
                try {
                    stamp.mid = j.at("mid").get<std::int64_t>();
                    stamp.nick = j.at("nick").get<std::string>();
                    stamp.code = j.at("code").get<std::string>();
                    stamp.link = j.at("link").get<std::string>();
                } catch (const protocol::Json::exception&) {
                    return std::nullopt;
                }
                return stamp;
            }
        }
        // Other chunks, including text with a different keyword, are skipped whole.
        at += 12 + length;
    }
    return std::nullopt;
}

}  // namespace game
