#pragma once
// UTF-8 helpers for text widgets: labels measure by code point, input fields limit and edit by code
// point. Broken byte sequences decode as U+FFFD instead of failing, so bad text never stops a frame.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Utf8 {
  public:
    static std::vector<char32_t> decode(std::string_view text);
    static std::string encode(char32_t codePoint);
    static std::string encode(const std::vector<char32_t>& codePoints);
    static std::size_t length(std::string_view text) { return decode(text).size(); }
    // East Asian wide and full-width characters (CJK ideographs, kana, hangul, full-width forms).
    static bool isWide(char32_t codePoint);
};

}  // namespace engine
