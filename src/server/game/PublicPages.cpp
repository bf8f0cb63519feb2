/*
 * Answers a few fixed GET paths with content made in memory. get compares the path with the two
 * document addresses, then tries to read a player id out of an avatar path; what matches neither
 * yields no page. Avatars are drawn anew on each request from the id alone, so they need no
 * storage and no player record.
 */
#include "server/game/PublicPages.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/image/Bitmap.h"
#include "engine/image/Png.h"

namespace server {
namespace {

// avatarPath builds with these and get matches against them, so links and routing change together.
constexpr std::string_view kAvatarPrefix = "/avatar/";
constexpr std::string_view kAvatarSuffix = ".png";

// Title and body go in as raw HTML, the title twice, so callers must pass text that is already
// valid markup.
std::string htmlPage(std::string_view title, std::string_view body) {
    std::string page =
        "<!DOCTYPE html><html lang=\"zh\"><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width\"><title>";
    page += title;
    page += "</title><body style=\"font-family:sans-serif;max-width:40em;margin:auto;padding:1em\"><h1>";
    page += title;
    page += "</h1>";
    page += body;
    page += "</body></html>";
    return page;
}

const std::string& agreementPage() {
    // Built on the first call and kept for the life of the program, which is what makes returning
    // a reference valid.
    static const std::string page =
        htmlPage("用户协议",
                 "<p>欢迎来到菜市场。本游戏为休闲经营游戏：种菜、收菜、摆摊、招待顾客。</p>"
                 "<p>游戏内的红包、元宝与邀请收益按游戏内公布的条件提现，服务器记录为准。</p>"
                 "<p>请勿使用外挂或任何方式干扰游戏与服务器的正常运行，否则可能被限制提现或封停账号。</p>"
                 "<p>您可以随时在设置中注销账号，注销后账号数据将被删除且无法恢复。</p>");
    return page;
}

const std::string& policyPage() {
    static const std::string page = htmlPage(
        "隐私政策",
        "<p>我们仅收集运行游戏所必需的信息：微信授权后的昵称与头像、设备标识、游戏进度与提现记录。</p>"
        "<p>这些信息只用于登录、保存进度、防止作弊与完成提现，不会出售给任何第三方。</p>"
        "<p>注销账号后，我们将删除与您的账号相关的信息。</p>");
    return page;
}

// Colours 0xRRGGBBAA picked from the game's palette of market awnings.
constexpr std::array<std::uint32_t, 6> kBackgrounds = {0x8FD16AFF, 0xF6C453FF, 0x7EC8E3FF,
                                                       0xF29E7AFF, 0xB9A3E3FF, 0x9ADBC5FF};
constexpr std::array<std::uint32_t, 4> kHats = {0xE9C46AFF, 0xD4A373FF, 0xC8553DFF, 0x4D908EFF};
constexpr std::uint32_t kSkin = 0xFBD9B7FF;
constexpr std::uint32_t kInk = 0x493720FF;
constexpr std::uint32_t kCheek = 0xF4A3A3FF;

void disc(engine::Bitmap& b, double cx, double cy, double rx, double ry, std::uint32_t colour) {
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            // Measures from the pixel's centre, hence the 0.5. With centre 64 and radius 64,
            // columns 0 and 127 lie at -63.5 and 63.5, so the disc is symmetric.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) b.setAt(x, y, colour);
        }
}

}  // namespace

std::string PublicPages::avatarPath(std::int64_t mid) {
    return std::string(kAvatarPrefix) + std::to_string(mid) + std::string(kAvatarSuffix);
}

std::string PublicPages::avatarPng(std::int64_t mid) {
    // Unsigned arithmetic makes the product wrap in a defined way. The hat choice drops the low 8
    // bits, so it doesn't simply follow the background.
    const auto seed = static_cast<std::uint64_t>(mid) * 0x9E3779B97F4A7C15ull;
    engine::Bitmap b = engine::Bitmap::blank(128, 128, 0x00000000);
    disc(b, 64, 64, 64, 64, kBackgrounds[seed % kBackgrounds.size()]);
    const std::uint32_t hat = kHats[(seed >> 8) % kHats.size()];
    // Drawn from back to front: the hat covers the top of the face, so the order matters.
    disc(b, 64, 70, 36, 38, kSkin);  // face
    disc(b, 64, 40, 54, 12, hat);    // hat brim
    disc(b, 64, 32, 30, 22, hat);    // hat crown
    disc(b, 50, 70, 5, 6, kInk);     // eyes
    disc(b, 78, 70, 5, 6, kInk);
    disc(b, 42, 84, 7, 4, kCheek);  // cheeks
    disc(b, 86, 84, 7, 4, kCheek);
    for (int x = 54; x <= 74; ++x) {  // smile
        const double t = (x - 64) / 10.0;
        // A parabola: the middle column (t = 0) starts at y 94 and the ends (t = ±1) at 88, which
        // curves the mouth upwards.
        const int y = 88 + static_cast<int>(std::lround(6 * (1 - t * t)));
        for (int w = 0; w < 3; ++w) b.setAt(x, y + w, kInk);
    }
    const auto png = engine::encodePng(b);
    return std::string(png.begin(), png.end());
}

std::optional<PublicPage> PublicPages::get(std::string_view path) {
    if (path == kAgreementPath) return PublicPage{"text/html;charset=utf-8", agreementPage()};
    if (path == kPolicyPath) return PublicPage{"text/html;charset=utf-8", policyPage()};
    if (path.starts_with(kAvatarPrefix) && path.ends_with(kAvatarSuffix)) {
        // Prefix and suffix can't overlap, so the length never goes below zero; "/avatar/.png"
        // leaves an empty string.
        const std::string_view digits =
            path.substr(kAvatarPrefix.size(), path.size() - kAvatarPrefix.size() - kAvatarSuffix.size());
        std::int64_t mid = 0;
        const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), mid);
        // The whole text must be one positive number: "12x" stops early and "-5" fails the sign
        // test. Eighteen digits always fit in 64 bits.
        if (digits.empty() || digits.size() > 18 || fault != std::errc() ||
            end != digits.data() + digits.size() || mid <= 0)
            return std::nullopt;
        return PublicPage{"image/png", avatarPng(mid)};
    }
    return std::nullopt;
}

}  // namespace server
