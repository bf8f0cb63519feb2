/*
 * Turns a Range header into the byte spans to send. The plan reads the items one by one, clips
 * them to the file, then sorts and merges them. An unreadable item makes it ignore the whole
 * header, while a readable one beyond the file's end only drops out itself.
 */
#include "server/net/ByteRanges.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace server {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Digits only: no sign, no spaces, no overflow.
std::optional<std::uint64_t> number(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits gives an error here, so 99999999999999999999 counts as
    // unreadable.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool unitIsBytes(std::string_view unit) {
    // The size is tested first because std::equal reads five characters from both sides.
    return unit.size() == 5 && std::equal(unit.begin(), unit.end(), "bytes", [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

}  // namespace

ByteRanges::Plan ByteRanges::plan(std::string_view header, std::uint64_t fileSize, std::size_t maxRanges) {
    Plan whole;
    const auto equals = header.find('=');
    if (equals == std::string_view::npos || !unitIsBytes(trim(header.substr(0, equals)))) return whole;

    std::vector<Span> spans;
    std::size_t asked = 0;
    std::string_view rest = header.substr(equals + 1);
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view item = trim(rest.substr(0, comma));
        if (!item.empty()) {
            // Empty items, as in "0-1,,5-6", do not count towards the cap.
            if (++asked > maxRanges) return whole;
            const auto dash = item.find('-');
            if (dash == std::string_view::npos) return whole;
            const std::string_view from = item.substr(0, dash);
            const std::string_view to = item.substr(dash + 1);
            if (from.empty()) {
                // "-N": the last N bytes.
                const auto suffix = number(to);
                if (!suffix) return whole;
                // Of 1000 bytes, "-50" gives 950-999 and "-5000" gives 0-999; "-0" is readable but
                // adds no span.
                if (*suffix > 0 && fileSize > 0)
                    spans.push_back({fileSize - std::min(*suffix, fileSize), fileSize - 1});
            } else {
                const auto first = number(from);
                // An open end becomes the largest value and is clipped below: "900-" of 1000 bytes
                // gives 900-999.
                const auto last = to.empty() ? std::optional<std::uint64_t>(UINT64_MAX) : number(to);
                if (!first || !last || *last < *first) return whole;
                if (*first < fileSize) spans.push_back({*first, std::min(*last, fileSize - 1)});
            }
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (asked == 0) return whole;
    if (spans.empty()) return {Verdict::unsatisfiable, {}};

    // Merging compares only with the last kept span, so it needs this order. The spans 0-99,
    // 100-199 and 950-999 become 0-199 and 950-999.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    std::vector<Span> merged{spans.front()};
    for (std::size_t i = 1; i < spans.size(); ++i) {
        auto& back = merged.back();
        if (spans[i].first <= back.last + 1)
            back.last = std::max(back.last, spans[i].last);
        else
            merged.push_back(spans[i]);
    }
    return {Verdict::partial, std::move(merged)};
}

}  // namespace server
