#include "game/data/CashCents.h"

#include <cmath>

#include <fmt/format.h>

namespace game {

namespace {
// Far above any balance the game pays; keeps the products below int64 range.
constexpr double kLargestYuan = 1e9;
}  // namespace

std::int64_t CashCents::fromYuan(double yuan) {
    if (!std::isfinite(yuan) || yuan <= 0 || yuan > kLargestYuan) return 0;
    return std::llround(yuan * 100.0);
}

float CashCents::toYuan(std::int64_t cents) {
    return static_cast<float>(static_cast<double>(cents) / 100.0);
}

std::string CashCents::text(std::int64_t cents) {
    const char* sign = cents < 0 ? "-" : "";
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    return fmt::format("{}{}.{:02}", sign, magnitude / 100, magnitude % 100);
}

CashCents::Worth CashCents::yuanbaoWorth(float yuanbao, const protocol::YuanbaoRate& rate) {
    // A rate of no ingots or of no yuan is worth nothing rather than a division by zero.
    if (rate.yb <= 0 || rate.wd <= 0) return {};
    return {fromYuan(yuanbao) * rate.wd, rate.yb};
}

}  // namespace game
