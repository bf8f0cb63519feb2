/*
 * Splits marked-up text into runs of one size and colour each. The parser walks the text once,
 * emits what lies before a tag in the current style, then lets the tag change that style. Tags it
 * does not understand stay in the text as written. parse() takes the runs and stripTags() the
 * plain characters from the same walk, so both agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace engine {
namespace {

// Takes six or eight hex digits after "#", in matching quotes or bare. "#ff8000" gives 255, 128, 0
// with alpha 255; eight digits set the alpha too.
std::optional<Color> parseHexColor(std::string_view s) {
    if (!s.empty() && (s.front() == '"' || s.front() == '\'') && s.size() >= 2 && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    if (s.empty() || s.front() != '#') return std::nullopt;
    s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return std::nullopt;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        unsigned value = 0;
        auto part = s.substr(i * 2, 2);
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + 2, value, 16);
        // Both digits must be used up: "1g" stops after the "1" and refuses the whole colour.
        if (ec != std::errc{} || ptr != part.data() + 2) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::optional<float> parseSize(std::string_view s) {
    if (!s.empty() && (s.front() == '"' || s.front() == '\'') && s.size() >= 2 && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    float value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole string must be one positive finite number, so "20px" is refused.
    if (ec != std::errc{} || ptr != s.data() + s.size() || !std::isfinite(value) || value <= 0.f)
        return std::nullopt;
    return value;
}

// Colours and sizes have separate stacks, so their tags may overlap without being nested. parse()
// and stripTags() fill the members by position, so their order matters.
struct Parser {
    float baseSize;
    Color baseColor;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::vector<TextRun> runs;
    std::string visible;

    float size() const { return sizes.empty() ? baseSize : sizes.back(); }
    Color color() const { return colors.empty() ? baseColor : colors.back(); }

    void emit(std::string_view text) {
        if (text.empty()) return;
        visible.append(text);
        // Equal neighbours are joined, so a tag that changes nothing does not split a run.
        if (!runs.empty() && runs.back().fontSize == size() && runs.back().color == color())
            runs.back().text.append(text);
        else
            runs.push_back({std::string(text), size(), color()});
    }

    // True when the tag (without its angle brackets) was understood and applied.
    bool apply(std::string_view tag) {
        if (tag == "/color") {
            // A closing tag with nothing open is refused and so stays visible.
            if (colors.empty()) return false;
            colors.pop_back();
            return true;
        }
        if (tag == "/size") {
            if (sizes.empty()) return false;
            sizes.pop_back();
            return true;
        }
        // "<color #rrggbb>" is how the away-earnings title writes it.
        if (tag.starts_with("color=") || tag.starts_with("color ")) {
            auto c = parseHexColor(tag.substr(6));
            if (!c) return false;
            colors.push_back(*c);
            return true;
        }
        if (tag.starts_with("#")) {
            auto c = parseHexColor(tag);
            if (!c) return false;
            colors.push_back(*c);
            return true;
        }
        if (tag.starts_with("size=")) {
            auto s = parseSize(tag.substr(5));
            if (!s) return false;
            sizes.push_back(*s);
            return true;
        }
        return false;
    }

    void run(std::string_view text) {
        std::size_t i = 0;
        std::size_t textStart = 0;
        while (i < text.size()) {
            if (text[i] != '<') {
                ++i;
                continue;
            }
            std::size_t close = text.find('>', i + 1);
            // With no ">" ahead, no further tag can follow, and the rest is emitted as text below.
            if (close == std::string_view::npos) break;
            // The text before a tag keeps the style it was written in.
            emit(text.substr(textStart, i - textStart));
            textStart = i;
            // After a refusal the scan moves on by one character only, so a tag inside the refused
            // stretch is still found: in "a < b <size=20>c" the first "<" stays text and the size
            // applies to "c".
            if (apply(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                textStart = i;
            } else {
                ++i;  // not a tag of ours: the '<' stays text
            }
        }
        emit(text.substr(textStart));
    }
};

}  // namespace

std::vector<TextRun> RichText::parse(std::string_view text, float fontSize, Color color) {
    Parser parser{fontSize, color, {}, {}, {}, {}};
    parser.run(text);
    return std::move(parser.runs);
}

std::vector<TextRun> RichText::plain(std::string_view text, float fontSize, Color color) {
    if (text.empty()) return {};
    return {TextRun{std::string(text), fontSize, color}};
}

std::string RichText::stripTags(std::string_view text) {
    // Size and colour are placeholders here, since only the visible text is used.
    Parser parser{1.f, Color{}, {}, {}, {}, {}};
    parser.run(text);
    return std::move(parser.visible);
}

}  // namespace engine
