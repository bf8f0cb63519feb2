#pragma once
// The rich-text subset the game's texts use: <color=#rrggbb> (or <color #rrggbb>), <#rrggbb> (both also with
// an alpha byte), <size=n>, and the closing tags </color> and </size>. Tags nest; a tag left open runs to the
// end of the text. Anything else in angle brackets, and a closing tag with nothing open, is text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextRun {
    std::string text;  // may hold line breaks
    float fontSize = 0;
    Color color;
    bool operator==(const TextRun&) const = default;
};

class RichText {
  public:
    // Runs of equal style in reading order; adjacent runs always differ in size or colour.
    static std::vector<TextRun> parse(std::string_view text, float fontSize, Color color);
    // The same text as one run of the base style, tags left in (rich text switched off).
    static std::vector<TextRun> plain(std::string_view text, float fontSize, Color color);
    // The visible characters only.
    static std::string stripTags(std::string_view text);
};

}  // namespace engine
