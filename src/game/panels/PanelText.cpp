/*
 * Turns amounts and durations into the short texts the panels show, without keeping any state.
 */
#include "game/panels/PanelText.h"

#include <fmt/format.h>

#include <cmath>

namespace game::panel_text {

std::string shortFloat(float value) {
    return fmt::format("{}", value);
}

std::string wanAmount(double amount) {
    // 12345 reads "1.23万"; below the limit the fraction is cut, not rounded, so 9999.9 reads
    // "9999".
    if (amount >= 10000) return fmt::format("{:.2f}万", amount / 10000.0);
    return fmt::format("{}", static_cast<long long>(amount));
}

int shortfall(float price, float money) {
    // A price of 10.5 against 10 gives 1. The cap at 2e9 keeps the cast within int.
    const double missing = std::ceil(static_cast<double>(price) - static_cast<double>(money));
    return missing > 0 ? static_cast<int>(std::min(missing, 2e9)) : 0;
}

std::string renewalCountdown(std::int64_t secondsLeft) {
    if (secondsLeft < 0) secondsLeft = 0;
    // Hours are not wrapped into days: 3725 seconds read "01时02分05秒后刷新", 90000 start with "25时".
    return fmt::format("{:02d}时{:02d}分{:02d}秒后刷新", secondsLeft / 3600, secondsLeft / 60 % 60,
                       secondsLeft % 60);
}

}  // namespace game::panel_text
