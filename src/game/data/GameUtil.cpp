/*
 * Produces random ids and tips, parameter digests, countdown text and QR pictures. Unusable input,
 * such as a missing list, null parameters or a size of zero, gives an empty or zero result instead
 * of an error. The only state kept here is the bound random source, which randomString reads on
 * each call; randomTip draws from the generator its caller passes.
 */
#include "game/data/GameUtil.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/crypto/Crypto.h"
#include "engine/image/Bitmap.h"
#include "engine/qr/QrCode.h"

namespace game {
namespace {

// Not owned: the bound generator must outlive its use here. Null makes randomString seed its own.
engine::Random* boundRandomSlot = nullptr;

constexpr std::string_view randomAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

void GameUtil::bindRandom(engine::Random* random) {
    boundRandomSlot = random;
}

std::string GameUtil::randomString(int digit) {
    if (digit <= 0) return {};
    // The entropy generator is built only when nothing is bound, so a bound source alone decides
    // the text.
    auto fresh =
        boundRandomSlot ? std::optional<engine::SeededRandom>() : engine::SeededRandom::fromEntropy();
    engine::Random& random = boundRandomSlot ? *boundRandomSlot : *fresh;
    std::string text;
    text.reserve(static_cast<std::size_t>(digit));
    for (int i = 0; i < digit; ++i) {
        text.push_back(randomAlphabet[static_cast<std::size_t>(
            random.next(0, static_cast<int>(randomAlphabet.size())))]);
    }
    return text;
}

std::string GameUtil::randomTip(engine::Random& rd, const std::vector<std::string>* tips) {
    if (tips == nullptr || tips->empty()) return {};
    // A single tip is returned without a draw, so the caller's generator does not advance.
    if (tips->size() == 1) return tips->front();
    const int index = rd.next(0, static_cast<int>(tips->size()));
    // The clamp keeps the index inside the list even if the generator returns its upper bound.
    return (*tips)[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(tips->size()) - 1))];
}

std::string GameUtil::md5(const protocol::Json& dict) {
    if (dict.is_null() || dict.empty()) return {};
    return engine::md5HexUpper(dict.dump());
}

std::string GameUtil::md5(const protocol::Json* dict) {
    return dict ? md5(*dict) : std::string();
}

// A countdown can overshoot below zero by a frame, and a garbage duration must not print "-01:59" or
// overflow the minutes: both show as "00:00", and absurdly long times are capped.
std::string GameUtil::getMSTime(float time) {
    double seconds = static_cast<double>(time);
    if (!(seconds > 0)) seconds = 0;  // negative and NaN
    seconds = std::min(seconds, 1e12);
    // For 125.9 s, minutes is 2 and rest is floor(5.9) = 5, giving "02:05". The cap above keeps
    // the minutes well inside the int64 range.
    const auto minutes = static_cast<std::int64_t>(std::floor(seconds / 60));
    const auto rest = static_cast<std::int64_t>(std::floor(seconds - static_cast<double>(minutes) * 60));
    return fmt::format("{:02}:{:02}", minutes, rest);
}

std::vector<std::uint32_t> GameUtil::Encode(std::string_view textForEncoding, int width, int height) {
    return engine::encodeQrPixels(textForEncoding, width, height);
}

engine::Bitmap GameUtil::creatQr(std::string_view qrCodeStr, int width, int height) {
    if (width <= 0 || height <= 0) return engine::Bitmap{};
    const std::vector<std::uint32_t> pixels = Encode(qrCodeStr, width, height);
    engine::Bitmap picture = engine::Bitmap::blank(width, height);
    // A pixel count other than width × height would make the loop read out of bounds, so the blank
    // picture is returned instead.
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return picture;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels lie row by row: at width 256, x = 3 and y = 2 reads index 2 × 256 + 3 = 515.
            picture.setAt(x, y,
                          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)]);
        }
    }
    return picture;
}

}  // namespace game
