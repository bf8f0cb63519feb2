#pragma once
// A text on a UI rect, with the rich-text subset of RichText. Size questions (preferred width and
// height, wrapping, best fit) go through TextMetrics::current(), so layouts computed headless match
// what a backend with real fonts reports for the same metrics.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
    float height = 0;
};

class Label : public Graphic {
  public:
    Label() { color_ = {50, 50, 50, 255}; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_; }
    // Sizes below 1 are refused with a log line.
    void setFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor alignment) { alignment_ = alignment; }
    bool wrap() const { return wrap_; }
    void setWrap(bool wrap) { wrap_ = wrap; }
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool bestFit) { bestFit_ = bestFit; }
    int bestFitMinSize() const { return bestFitMinSize_; }
    bool richText() const { return richText_; }
    void setRichText(bool richText) { richText_ = richText; }
    float lineSpacing() const { return lineSpacing_; }

    // The text as styled runs (tags applied when rich text is on); cached until the text or the
    // base style changes.
    const std::vector<TextRun>& parsedRuns() const;
    // Width of the widest line without wrapping, at fontSize.
    float preferredWidth() const;
    // Height of all lines, wrapped at the rect's width when wrap is on, at fontSize.
    float preferredHeight() const;
    // Lines broken at explicit line breaks and, when maxWidth > 0, wherever the next character would
    // pass maxWidth (after spaces and around wide characters when possible). Sizes scaled by scale.
    std::vector<TextLine> layoutLines(float maxWidth, float scale = 1.f) const;
    // The font scale best fit chooses so the text fits the rect (1 when best fit is off or it fits).
    float bestFitScale() const;
    // What the renderer draws: wrapped at the rect width when wrap is on, best fit applied.
    std::vector<TextLine> lines() const;

    void awake() override;
    static void reflect(Reflect<Label>& r);

  private:
    std::string text_;
    int fontSize_ = 30;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    bool bestFit_ = false;
    int bestFitMinSize_ = 10;
    bool richText_ = true;
    float lineSpacing_ = 1.f;

    // Layout is measured glyph by glyph, which real fonts make costly; the renderer asks every
    // frame, so the last answers are kept until the text, the box or the metrics change.
    struct RunCache {
        std::string text;
        int fontSize = -1;
        Color color;
        bool richText = true;
        std::vector<TextRun> runs;
        std::uint64_t version = 0;
    };
    struct LayoutCache {
        std::uint64_t runsVersion = 0;
        std::uint64_t metrics = ~0ull;
        float maxWidth = -1, scale = -1;
        std::vector<TextLine> lines;
    };
    struct FitCache {
        std::uint64_t runsVersion = 0;
        std::uint64_t metrics = ~0ull;
        Vec2 box{-1, -1};
        bool wrap = false;
        float lineSpacing = 0;
        int minimum = 0;
        float scale = 1;
    };
    std::vector<TextLine> measureLines(float maxWidth, float scale) const;
    mutable RunCache cache_;
    mutable LayoutCache layoutCache_;
    mutable FitCache fitCache_;
};

}  // namespace engine
