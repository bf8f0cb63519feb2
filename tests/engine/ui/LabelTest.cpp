/*
 * Checks how marked-up text becomes styled runs and how a label measures, wraps and shrinks them.
 * The parser is tested alone first; the label tests then rely on it through setText. Expected
 * widths come from the headless metrics, where a wide character is as wide as the font size and
 * any other character used here half of that. Those metrics are global and can be replaced, so a
 * test that swaps them has to put them back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextMetrics.h"

using namespace engine;

namespace {

constexpr Color kBase{50, 50, 50, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

TEST(RichTextTest, ParsesTheSubsetAndKeepsEverythingElseAsText) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // A tag that is not understood stays in the text as typed: an unknown name, a colour word, a
    // size of 0 or a hex colour with five digits, as well as a closing tag with nothing open. A
    // tag left open applies to the end of the text. Closing a nested colour returns to the one
    // around it, so "r" is red again after the green "g". Eight hex digits include alpha, 80 being
    // 128.
    const Case cases[] = {
        {"", {}},
        {"plain", {{"plain", 30, kBase}}},
        {"a<color=#ff0000>b</color>c", {{"a", 30, kBase}, {"b", 30, kRed}, {"c", 30, kBase}}},
        {"<#00ff00>绿色</color>的", {{"绿色", 30, kGreen}, {"的", 30, kBase}}},
        {"了<color #FF0000> 卖出</color>了", {{"了", 30, kBase}, {" 卖出", 30, kRed}, {"了", 30, kBase}}},
        {"<size=20>x<color=#0000FF>y</color></size>z",
         {{"x", 20, kBase}, {"y", 20, kBlue}, {"z", 30, kBase}}},
        {"<color=#ff000080>left open", {{"left open", 30, Color{255, 0, 0, 128}}}},
        {"<color=#ff0000><color=#00ff00>g</color>r</color>", {{"g", 30, kGreen}, {"r", 30, kRed}}},
        {"a<size=30>b</size>", {{"ab", 30, kBase}}},  // same style: one run
        {"1 < 2 </color> <b>x</b>", {{"1 < 2 </color> <b>x</b>", 30, kBase}}},
        {"<color=red>x", {{"<color=red>x", 30, kBase}}},
        {"<size=0>x<size=abc>y", {{"<size=0>x<size=abc>y", 30, kBase}}},
        {"<#12345>x<", {{"<#12345>x<", 30, kBase}}},
        {"line\n<size=10>two</size>", {{"line\n", 30, kBase}, {"two", 10, kBase}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Runs are compared as a whole list, so neighbours of equal style must have been merged.
        EXPECT_EQ(RichText::parse(c.text, 30, kBase), c.runs);
    }
    EXPECT_EQ(RichText::stripTags("获得<color=#ff0000>100</color>元<size=5>!</size>"), "获得100元!");
}

class LabelTest : public uitest::UiFixture {
  protected:
    Label* makeLabel(const std::string& text, int fontSize, Vec2 box = {700, 60}) {
        Node* n = makeRect(&makeCanvas("Canvas")->node(), "Label", box);
        auto* label = n->addComponent<Label>();
        label->setFontSize(fontSize);
        label->setText(text);
        return label;
    }
};

TEST_F(LabelTest, PreferredWidthCountsWideCharactersFullAndOthersHalf) {
    Label* label = makeLabel("一二三四五六七八九十百千", 40);
    EXPECT_FLOAT_EQ(label->preferredWidth(), 480);  // a toast of 480 + 220 fits a 700 box, centred
    label->setText("一二三四五六七八九十百千<size=2>a</size>");
    EXPECT_FLOAT_EQ(label->preferredWidth(), 481);  // one unit more and it does not
    label->setText("<color=#ff0000>ab</color>，1");
    // Two half characters 20 + 20, the full-width comma 40 and the digit 20; the tags themselves
    // take no room.
    EXPECT_FLOAT_EQ(label->preferredWidth(), 40 + 40 + 20);
    label->setText("一二\n一二三\n");
    // The widest line counts, 3 * 40 = 120, and the empty line after the last break adds nothing.
    EXPECT_FLOAT_EQ(label->preferredWidth(), 120);
    label->setRichText(false);
    label->setText("<size=2>a</size>");
    // With rich text off the tags are ordinary text: 16 characters at half of 40.
    EXPECT_FLOAT_EQ(label->preferredWidth(), 16 * 20);

    // A backend's metrics replace the headless ones for every label.
    struct Fixed : TextMetrics {
        Vec2 measure(std::string_view text, float) const override {
            return {static_cast<float>(text.size()), 7};
        }
    };
    TextMetrics::setCurrent(std::make_shared<Fixed>());
    label->setText("abc");
    EXPECT_FLOAT_EQ(label->preferredWidth(), 3);
    // Null brings the headless metrics back, and "abc" measures 3 * 20 = 60 again. Without this
    // step every later test in the same process would measure with Fixed.
    TextMetrics::setCurrent(nullptr);
    EXPECT_FLOAT_EQ(label->preferredWidth(), 60);
}

TEST_F(LabelTest, WrapsAtTheRectWidthPreferringSpacesAndWideCharacters) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Font size 20: wide characters 20, others 10.
    const Case cases[] = {
        {"一二三四五六", 100, {"一二三四五", "六"}},
        {"hello world", 80, {"hello", "world"}},
        {"hello world", 200, {"hello world"}},
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},  // no break opportunity: cut anywhere
        {"ab一二三", 50, {"ab一", "二三"}},
        {"a\n\nb", 100, {"a", "", "b"}},
        {"x", 1, {"x"}},  // a character wider than the box still gets a line
        // Punctuation: a closing mark takes the character before it to the next line, an opening one
        // goes down with the character after it.
        {"一二三四五，六七", 100, {"一二三四", "五，六七"}},
        {"一二三四。", 80, {"一二三", "四。"}},
        {"一二三四《五》", 100, {"一二三四", "《五》"}},
    };
    Label* label = makeLabel("", 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        label->setText(c.text);
        std::vector<std::string> got;
        for (auto& line : label->layoutLines(c.width)) {
            std::string joined;
            // A line may consist of several runs; joining them leaves only the position of the
            // breaks to compare.
            for (auto& run : line.runs) joined += run.text;
            got.push_back(joined);
        }
        EXPECT_EQ(got, c.lines);
    }
    label->node().setSize({100, 60});
    label->setText("一二三四五六");
    // Six characters of 20 need 120, more than the 100 available, so there are two lines of 20
    // each.
    EXPECT_FLOAT_EQ(label->preferredHeight(), 40);
    label->setWrap(false);
    EXPECT_FLOAT_EQ(label->preferredHeight(), 20);
}

TEST_F(LabelTest, BestFitShrinksTheFontUntilTheTextFits) {
    Label* label = makeLabel("一二三四五", 40, {100, 20});
    EXPECT_FLOAT_EQ(label->bestFitScale(), 1) << "off by default";
    label->setBestFit(true);
    // At size 40 the five characters need 200 x 40; half of that fits the 100 x 20 box exactly.
    EXPECT_FLOAT_EQ(label->bestFitScale(), 0.5f);
    auto lines = label->lines();
    ASSERT_EQ(lines.size(), 1u);
    // The runs already carry the reduced size, 40 * 0.5, so whoever draws them must not apply the
    // scale again.
    EXPECT_FLOAT_EQ(lines[0].runs[0].fontSize, 20);
    EXPECT_FLOAT_EQ(lines[0].width, 100);
    label->setText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");  // never fits
    // Shrinking stops at font size 10. Even there thirty characters need three lines, 30 high in a
    // box of 20.
    EXPECT_FLOAT_EQ(label->bestFitScale(), 10.f / 40.f);
}

TEST_F(LabelTest, UnusableSizesAreRefused) {
    LogCapture log;
    Label* label = makeLabel("x", 30);
    label->setFontSize(0);
    EXPECT_EQ(label->fontSize(), 30);
    EXPECT_TRUE(log.contains("fontSize 0 refused"));
    // Width and scale that are not numbers still give a line, laid out at the full font size: half
    // of 30 is 15.
    EXPECT_FLOAT_EQ(label->layoutLines(std::nanf(""), std::nanf(""))[0].width, 15);
}

}  // namespace
