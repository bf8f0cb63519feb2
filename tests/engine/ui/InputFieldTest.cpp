/*
 * Checks how typed text and keys travel from the event system to the focused input field, and from
 * there to its label, its placeholder and its listeners. SetUp builds one field with two child
 * labels, plus a second node to tap when the focus should leave. The listeners collect each change
 * and each end of editing, so the tests can check the number of reports as well as their content.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

class InputFieldTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        Canvas* canvas = makeCanvas("Canvas");
        Node* fieldNode = makeRect(&canvas->node(), "Field", {400, 80});
        fieldNode->addComponent<Image>();
        text = makeRect(fieldNode, "Text", {380, 60})->addComponent<Label>();
        hint = makeRect(fieldNode, "Placeholder", {380, 60})->addComponent<Label>();
        // Both labels lie over the field, so they are taken out of raycasting and taps land on the
        // image of the field node itself.
        hint->setRaycastTarget(false);
        text->setRaycastTarget(false);
        field = fieldNode->addComponent<InputField>();
        field->setTextComponent(text);
        field->setPlaceholder(hint);
        elsewhere = makeRect(&canvas->node(), "Elsewhere", {100, 100}, {0, 400});
        elsewhere->addComponent<Image>();
        field->onValueChanged().addListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit().addListener([this](const std::string& s) { ends.push_back(s); });
        frame();
    }

    InputField* field = nullptr;
    Label* text = nullptr;
    Label* hint = nullptr;
    Node* elsewhere = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingReachesTheFocusedFieldOnly) {
    events.textInput("ignored");
    EXPECT_EQ(field->text(), "");
    tap(&field->node());
    EXPECT_TRUE(field->isFocused());
    events.textInput("邀请码");
    events.textInput("A1");
    EXPECT_EQ(field->text(), "邀请码A1");
    events.keyDown(Key::Backspace);
    EXPECT_EQ(field->text(), "邀请码A");
    // One report for each input event, not for each character. The text sent before the field had
    // focus left no trace.
    EXPECT_EQ(changes, (std::vector<std::string>{"邀请码", "邀请码A1", "邀请码A"}));
    EXPECT_EQ(text->text(), "邀请码A");
    EXPECT_FALSE(hint->node().activeSelf()) << "the placeholder hides while there is text";

    tap(elsewhere);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"邀请码A"}));
    events.textInput("x");
    EXPECT_EQ(field->text(), "邀请码A");

    tap(&field->node());
    events.keyDown(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events.selected(), nullptr);
    // Enter ends the edit and reports it although nothing was typed since the last time.
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterTypedAndSetText) {
    struct Case {
        ContentType type;
        int limit;
        const char* typed;
        const char* expected;
    };
    // Unwanted characters are dropped one by one and the rest is kept. A minus counts only at the
    // front, so "-12a-3.5" loses the letter, the second minus and the point. Text over the limit
    // is cut, not refused, and 0 means no limit.
    const Case cases[] = {
        {ContentType::Standard, 0, "红包 ok\n!", "红包 ok!"},
        {ContentType::Standard, 3, "一二三四五", "一二三"},  // characters, not bytes
        {ContentType::IntegerNumber, 0, "-12a-3.5", "-1235"},
        {ContentType::IntegerNumber, 4, "98765", "9876"},
        {ContentType::Alphanumeric, 0, "ab_C 9中", "abC9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Typed text is added to what is there, so the result of the previous case has to go
        // first.
        field->setText("");
        field->setContentType(c.type);
        field->setCharacterLimit(c.limit);
        field->activate();
        events.textInput(c.typed);
        EXPECT_EQ(field->text(), c.expected);
        // Text set by code passes through the same filter as typed text.
        field->setText(c.typed);
        EXPECT_EQ(field->text(), c.expected);
        field->deactivate();
    }
    // The last case leaves the field alphanumeric, which would strip the space and the replacement
    // characters from the next check.
    field->setContentType(ContentType::Standard);
    field->setCharacterLimit(0);
    field->setText("bad\xff\xfe utf8");
    // Neither 0xFF nor 0xFE can occur in UTF-8. Each is replaced separately, so two bad bytes give
    // two replacement characters.
    EXPECT_EQ(field->text(), "bad\xEF\xBF\xBD\xEF\xBF\xBD utf8")
        << "broken bytes become replacement characters";
}

}  // namespace
