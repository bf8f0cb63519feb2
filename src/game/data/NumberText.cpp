/*
 * Reads a text as one number: outer blanks and a leading plus are cut off, then the parse must use
 * up every remaining character.
 */
#include "game/data/NumberText.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // std::from_chars takes a leading '-' but not a '+', so "+5" needs this to read as 5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}
}  // namespace

float NumberText::toFloat(std::string_view text) {
    text = trimmed(text);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12px" stops before the end and gives 0; from_chars also accepts "inf" and "nan", which
    // isfinite rejects.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

int NumberText::toInt(std::string_view text) {
    text = trimmed(text);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace game
