/*
 * Splits dotted version names into numbers and compares two of them from the left, the first
 * difference deciding.
 */
#include "protocol/wire/VersionText.h"

#include <algorithm>
#include <charconv>

namespace protocol {

std::optional<std::vector<long>> VersionText::parts(std::string_view version) {
    std::vector<long> numbers;
    if (version.empty() || version.size() > 64) return std::nullopt;
    std::size_t start = 0;
    while (start <= version.size()) {
        // At the last piece find gives npos, which min turns into the text's end; `start` then
        // passes the size and ends the loop. For "1." it equals the size, so one more round finds
        // an empty piece and refuses the name.
        const std::size_t dot = std::min(version.find('.', start), version.size());
        const std::string_view piece = version.substr(start, dot - start);
        if (piece.empty()) return std::nullopt;
        long value = 0;
        const auto [end, fault] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (fault != std::errc() || end != piece.data() + piece.size() || value < 0) return std::nullopt;
        numbers.push_back(value);
        start = dot + 1;
    }
    return numbers;
}

bool VersionText::isNewer(std::string_view candidate, std::string_view installed) {
    const auto next = parts(candidate);
    const auto current = parts(installed);
    if (!next || !current) return false;
    const std::size_t length = std::max(next->size(), current->size());
    for (std::size_t i = 0; i < length; ++i) {
        // 1.1 against 1.0.9 is settled at the second number, 1 over 0; the 9 is never compared.
        const long a = i < next->size() ? (*next)[i] : 0;
        const long b = i < current->size() ? (*current)[i] : 0;
        if (a != b) return a > b;
    }
    return false;
}

}  // namespace protocol
