/*
 * Turns a label's text into styled runs, breaks them into measured lines and finds the font scale
 * that fits the rect. parsedRuns() raises a version whenever the text or base style changes;
 * layoutLines() and bestFitScale() compare that version, the metrics generation and their own
 * inputs to decide whether a kept answer still holds. Both therefore call parsedRuns() before
 * looking at their cache. lines() joins the steps, passing the best-fit scale into the layout at
 * the rect's width.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/ui/GraphicReflect.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiFieldCodecs.h"
#include "engine/ui/Utf8.h"

namespace engine {

void Label::reflect(Reflect<Label>& r) {
    reflectBase(r);
    r.field("text", &Label::text_)
        .field("fontSize", &Label::fontSize_)
        .field("alignment", &Label::alignment_)
        .field("wrap", &Label::wrap_)
        .field("bestFit", &Label::bestFit_)
        .field("bestFitMinSize", &Label::bestFitMinSize_)
        .field("richText", &Label::richText_)
        .field("lineSpacing", &Label::lineSpacing_);
}

void Label::awake() {
    Graphic::awake();
    if (fontSize_ < 1) {
        logError(fmt::format("Label on {}: fontSize {} is not usable; using 30", node().path(), fontSize_));
        fontSize_ = 30;
    }
    if (!std::isfinite(lineSpacing_) || lineSpacing_ <= 0.f) {
        logError(
            fmt::format("Label on {}: lineSpacing {} is not usable; using 1", node().path(), lineSpacing_));
        lineSpacing_ = 1.f;
    }
    // Must follow the fontSize repair: std::clamp needs its upper bound to be no less than 1.
    bestFitMinSize_ = std::clamp(bestFitMinSize_, 1, fontSize_);
}

void Label::setFontSize(int size) {
    if (size < 1) {
        logError(fmt::format("Label on {}: fontSize {} refused", node().path(), size));
        return;
    }
    fontSize_ = size;
}

const std::vector<TextRun>& Label::parsedRuns() const {
    if (cache_.text != text_ || cache_.fontSize != fontSize_ || cache_.color != color_ ||
        cache_.richText != richText_) {
        float size = static_cast<float>(std::max(fontSize_, 1));
        cache_.runs = richText_ ? RichText::parse(text_, size, color_) : RichText::plain(text_, size, color_);
        cache_.text = text_;
        cache_.fontSize = fontSize_;
        cache_.color = color_;
        cache_.richText = richText_;
        // The layout and fit caches start at version 0, so the first parse already makes them
        // stale.
        ++cache_.version;
    }
    return cache_.runs;
}

namespace {

struct Glyph {
    char32_t cp;
    // Index into the runs the glyph came from, used by makeLine() to give pieces their style back.
    std::size_t run;
    float width;
    float height;
};

// Builds one line from glyphs begin to end (exclusive), joining neighbours of the same run into
// one piece. The width comes from measuring whole pieces, so it may differ from the sum of glyph
// widths used for wrapping.
TextLine makeLine(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end,
                  const std::vector<TextRun>& runs, float scale, float emptyHeight, bool trimTrailingSpaces) {
    if (trimTrailingSpaces)
        while (end > begin && glyphs[end - 1].cp == U' ') --end;
    const TextMetrics& metrics = TextMetrics::current();
    TextLine line;
    // Holds only for a line without glyphs, so a blank line still takes up height.
    line.height = emptyHeight;
    std::size_t i = begin;
    while (i < end) {
        std::size_t runIndex = glyphs[i].run;
        std::vector<char32_t> cps;
        float height = 0;
        for (; i < end && glyphs[i].run == runIndex; ++i) {
            cps.push_back(glyphs[i].cp);
            height = std::max(height, glyphs[i].height);
        }
        TextRun piece{Utf8::encode(cps), runs[runIndex].fontSize * scale, runs[runIndex].color};
        line.width += metrics.measure(piece.text, piece.fontSize).x;
        // The first piece replaces the empty height, so a line of small text alone can be lower
        // than a blank one.
        line.height = line.runs.empty() ? height : std::max(line.height, height);
        line.runs.push_back(std::move(piece));
    }
    return line;
}

// As Chinese typesetting has it, closing punctuation never begins a line and opening punctuation never
// ends one: a break there moves on to the character before.
bool closesText(char32_t cp) {
    return std::u32string_view(U"，。！？、；：）」』》〉】”’…—·,.!?;:)]%").find(cp) !=
           std::u32string_view::npos;
}
bool opensText(char32_t cp) {
    return std::u32string_view(U"（「『《〈【“‘([").find(cp) != std::u32string_view::npos;
}

}  // namespace

std::vector<TextLine> Label::layoutLines(float maxWidth, float scale) const {
    // Repaired before the cache check, because a NaN never equals itself and would force a new
    // measurement on each call.
    if (!std::isfinite(scale) || scale <= 0.f) scale = 1.f;
    if (!std::isfinite(maxWidth) || maxWidth < 0.f) maxWidth = 0.f;
    parsedRuns();
    LayoutCache& c = layoutCache_;
    if (c.runsVersion != cache_.version || c.metrics != TextMetrics::generation() || c.maxWidth != maxWidth ||
        c.scale != scale) {
        c.lines = measureLines(maxWidth, scale);
        c.runsVersion = cache_.version;
        c.metrics = TextMetrics::generation();
        c.maxWidth = maxWidth;
        c.scale = scale;
    }
    return c.lines;
}

// Greedy wrapping: glyphs are added until one would pass maxWidth, then the line ends at the
// latest allowed break, or right before that glyph if there is none. It leaves layoutCache_ alone,
// which lets bestFitScale() try many sizes.
std::vector<TextLine> Label::measureLines(float maxWidth, float scale) const {
    const auto& runs = parsedRuns();
    const TextMetrics& metrics = TextMetrics::current();
    bool wrapping = maxWidth > 0.f;
    float emptyHeight = metrics.measure("", static_cast<float>(fontSize_) * scale).y;

    std::vector<Glyph> glyphs;
    for (std::size_t r = 0; r < runs.size(); ++r)
        for (char32_t cp : Utf8::decode(runs[r].text)) {
            if (cp == U'\r') continue;
            // A line break has no size and is never passed to the metrics.
            Vec2 size =
                cp == U'\n' ? Vec2{0, 0} : metrics.measure(Utf8::encode(cp), runs[r].fontSize * scale);
            glyphs.push_back({cp, r, size.x, size.y});
        }

    // Whether a line may end just before glyph `j`.
    auto mayBreakBefore = [&glyphs](std::size_t j) {
        return j >= glyphs.size() || (!closesText(glyphs[j].cp) && (j == 0 || !opensText(glyphs[j - 1].cp)));
    };
    std::vector<TextLine> lines;
    std::size_t lineStart = 0;
    float width = 0;
    std::size_t breakAt = 0;  // a glyph index the line may end before; 0 = none yet
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.cp == U'\n') {
            lines.push_back(makeLine(glyphs, lineStart, i, runs, scale, emptyHeight, false));
            lineStart = i + 1;
            width = 0;
            breakAt = 0;
            continue;
        }
        // Text may also break in front of a wide character, even straight after a Latin word.
        if (wrapping && i > lineStart && Utf8::isWide(g.cp) && mayBreakBefore(i)) breakAt = i;
        // Spaces may hang over the edge and are trimmed later. The i > lineStart test keeps at
        // least one glyph on each wrapped line, even when the width is too small for any.
        if (wrapping && i > lineStart && width + g.width > maxWidth && g.cp != U' ') {
            std::size_t end = breakAt > lineStart ? breakAt : i;
            lines.push_back(makeLine(glyphs, lineStart, end, runs, scale, emptyHeight, true));
            lineStart = end;
            while (lineStart < i && glyphs[lineStart].cp == U' ') ++lineStart;
            width = 0;
            // What moved down counts towards the new line. With glyphs 10 wide and maxWidth 50,
            // "abc defg" overflows at "e": the break after the space gives "abc", "d" moves down
            // with width 10, and "e" makes it 20.
            for (std::size_t k = lineStart; k < i; ++k) width += glyphs[k].width;
            breakAt = 0;
        }
        width += g.width;
        if ((g.cp == U' ' || Utf8::isWide(g.cp)) && mayBreakBefore(i + 1)) breakAt = i + 1;
    }
    // Pushed even when no glyphs are left, so empty text gives one blank line and a final line
    // break adds another.
    lines.push_back(makeLine(glyphs, lineStart, glyphs.size(), runs, scale, emptyHeight, false));
    return lines;
}

float Label::preferredWidth() const {
    float widest = 0;
    for (auto& line : layoutLines(0.f)) widest = std::max(widest, line.width);
    return widest;
}

float Label::preferredHeight() const {
    float width = wrap_ && node().hasRect() ? node().rectSize().x : 0.f;
    float height = 0;
    // Spacing multiplies every line's height, the last one included.
    for (auto& line : layoutLines(width)) height += line.height * lineSpacing_;
    return height;
}

float Label::bestFitScale() const {
    if (!bestFit_ || !node().hasRect() || fontSize_ < 1) return 1.f;
    Vec2 box = node().rectSize();
    if (box.x <= 0.f || box.y <= 0.f) return 1.f;
    // Clamped again because setFontSize() may have gone below the minimum since awake().
    int minimum = std::clamp(bestFitMinSize_, 1, fontSize_);
    parsedRuns();
    FitCache& c = fitCache_;
    if (c.runsVersion == cache_.version && c.metrics == TextMetrics::generation() && c.box == box &&
        c.wrap == wrap_ && c.lineSpacing == lineSpacing_ && c.minimum == minimum)
        return c.scale;
    // Stands when no size fits: minimum 10 at font size 30 gives a scale of 0.333.
    float chosen = static_cast<float>(minimum) / static_cast<float>(fontSize_);
    // Tries whole sizes from large to small and keeps the first that fits; if 24 is the first for
    // font size 30, the scale is 0.8.
    for (int size = fontSize_; size >= minimum; --size) {
        float scale = static_cast<float>(size) / static_cast<float>(fontSize_);
        float height = 0, widest = 0;
        for (auto& line : measureLines(wrap_ ? box.x : 0.f, scale)) {
            height += line.height * lineSpacing_;
            widest = std::max(widest, line.width);
        }
        // The 0.01 absorbs rounding. With wrapping on, only the height decides.
        if (height <= box.y + 0.01f && (wrap_ || widest <= box.x + 0.01f)) {
            chosen = scale;
            break;
        }
    }
    c = {cache_.version, TextMetrics::generation(), box, wrap_, lineSpacing_, minimum, chosen};
    return chosen;
}

std::vector<TextLine> Label::lines() const {
    float width = wrap_ && node().hasRect() ? node().rectSize().x : 0.f;
    return layoutLines(width, bestFitScale());
}

}  // namespace engine
