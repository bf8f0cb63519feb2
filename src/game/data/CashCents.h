#pragma once
// Cash amounts in whole fen (cents). Balances arrive as 32-bit floats of yuan; computing with those and
// truncating turns 0.57 into 0.56 (0.57f is 0.569999...), so every amount is taken to the nearest fen
// once and all arithmetic after that is on integers.
#include <cstdint>
#include <string>

#include "protocol/records/YuanbaoRate.h"

namespace game {

class CashCents {
  public:
    // The payout minimum of a WeChat transfer, in fen.
    static constexpr std::int64_t kWeChatMinimum = 30;

    // Yuan to the nearest fen; negative, NaN or absurd amounts give 0.
    static std::int64_t fromYuan(double yuan);
    // The amount a request carries: 57 fen is sent as 0.57.
    static float toYuan(std::int64_t cents);
    // "0.30", "12.00": two decimals, the form of receipts and labels.
    static std::string text(std::int64_t cents);

    // The yuan a gold-ingot balance is worth at a rate of `yb` ingot-yuan for `wd` yuan, kept as an
    // exact fraction of fen so the minimum is tested before anything is cut off.
    struct Worth {
        std::int64_t numerator = 0;    // fen × denominator
        std::int64_t denominator = 1;  // the rate's yb (never 0)

        // Whole fen, the fraction cut off (0.3049 yuan → 30).
        std::int64_t cents() const { return numerator / denominator; }
        // At least `cents` before truncating (0.2999 yuan is not 0.30).
        bool atLeast(std::int64_t cents) const { return numerator >= cents * denominator; }
        double yuan() const {
            return static_cast<double>(numerator) / static_cast<double>(denominator) / 100.0;
        }
    };
    static Worth yuanbaoWorth(float yuanbao, const protocol::YuanbaoRate& rate);

    CashCents() = delete;
};

}  // namespace game
