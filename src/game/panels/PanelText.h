#pragma once
// Number texts the panels share.
#include <cstdint>
#include <string>

namespace game::panel_text {

// A float in its shortest decimal form: 1000 reads "1000", 0.5 reads "0.5".
std::string shortFloat(float value);
// The whole part of an amount below 10000, else "{0:F}万" with the amount ÷ 10000 (two decimals).
std::string wanAmount(double amount);
// Money still missing for an unlock, rounded up to whole play money (0 when nothing is missing).
int shortfall(float price, float money);
// "HH时MM分SS秒后刷新" for a number of seconds left (negative counts as 0).
std::string renewalCountdown(std::int64_t secondsLeft);

}  // namespace game::panel_text
