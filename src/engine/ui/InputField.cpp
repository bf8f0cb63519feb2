/*
 * Runs a one-line text field: typed text, text set from code and a changed limit all pass through
 * filtered() and then commit(), which stores the result, updates the labels and fires the change
 * event. Backspace commits directly, since it only shortens text already held. Focus begins in
 * onSelect() and ends in endEdit(), which fires the end event; activate() and deactivate() go
 * through the event system's selection when there is one. awake() cleans the stored text before
 * start() first shows it.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiFieldCodecs.h"
#include "engine/ui/Utf8.h"

namespace engine {

template <>
struct FieldCodec<ContentType> {
    static void read(const nlohmann::json& v, ContentType& out, InstantiateContext& ctx,
                     const std::string& f) {
        // A new ContentType needs an entry here and a case in accepts().
        static constexpr std::array<std::pair<const char*, ContentType>, 3> names{
            {{"standard", ContentType::Standard},
             {"integerNumber", ContentType::IntegerNumber},
             {"alphanumeric", ContentType::Alphanumeric}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

void InputField::reflect(Reflect<InputField>& r) {
    r.field("text", &InputField::text_)
        .field("textComponent", &InputField::textComponent_)
        .field("placeholder", &InputField::placeholder_)
        .field("characterLimit", &InputField::characterLimit_)
        .field("contentType", &InputField::contentType_)
        .field("interactable", &InputField::interactable_)
        .method("activate", &InputField::activate)
        .method("deactivate", &InputField::deactivate);
}

void InputField::awake() {
    if (characterLimit_ < 0) {
        logError(fmt::format("InputField on {}: characterLimit {} is not usable; no limit", node().path(),
                             characterLimit_));
        characterLimit_ = 0;
    }
    // Text written in the prefab obeys the same rules as typed text.
    text_ = filtered(text_);
}

void InputField::start() {
    refreshLabels();
}

void InputField::onDisable() {
    if (focused_) endEdit();
}

Label* InputField::textComponent() const {
    return textComponent_.get();
}
Label* InputField::placeholder() const {
    return placeholder_.get();
}
void InputField::setTextComponent(Label* label) {
    textComponent_ = Ref<Label>(label);
    refreshLabels();
}
void InputField::setPlaceholder(Label* label) {
    placeholder_ = Ref<Label>(label);
    refreshLabels();
}

// The present text is cut again at once, so a lower limit can fire onValueChanged.
void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    commit(filtered(text_));
}

bool InputField::accepts(char32_t c, std::size_t position) const {
    if (c < 0x20 || c == 0x7F) return false;  // one line, no control characters
    switch (contentType_) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // A minus sign only in front.
            return (c >= U'0' && c <= U'9') || (c == U'-' && position == 0);
        case ContentType::Alphanumeric:
            return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }
    // Reached only by a value without a case above, which refuses every character.
    return false;
}

std::string InputField::filtered(std::string_view candidate) const {
    std::u32string kept;
    for (char32_t c : Utf8::decode(candidate)) {
        if (characterLimit_ > 0 && kept.size() >= static_cast<std::size_t>(characterLimit_)) break;
        // The position counts kept characters, not those read: for integers "a-5" becomes "-5",
        // because the minus is still first once the "a" is dropped.
        if (accepts(c, kept.size())) kept.push_back(c);
    }
    return Utf8::encode(std::vector<char32_t>(kept.begin(), kept.end()));
}

void InputField::commit(std::string text) {
    if (text == text_) {
        refreshLabels();
        return;
    }
    text_ = std::move(text);
    refreshLabels();
    // Handlers get a copy, so one that sets the text again does not change the string under the
    // handlers after it.
    std::string copy = text_;
    onValueChanged_.invoke(copy);
}

void InputField::setText(const std::string& text) {
    commit(filtered(text));
}

void InputField::refreshLabels() {
    if (Label* label = textComponent_.get()) label->setText(text_);
    if (Label* hint = placeholder_.get()) hint->node().setActive(text_.empty());
}

void InputField::activate() {
    if (EventSystem* events = EventSystem::current())
        events->setSelected(&node());
    else
        onSelect();
}

void InputField::deactivate() {
    EventSystem* events = EventSystem::current();
    if (events && events->selected() == &node())
        events->setSelected(nullptr);
    else if (focused_)
        endEdit();
}

void InputField::onSelect() {
    // A refused selection leaves focused_ false, so typing and keys are ignored and no end event
    // follows.
    if (!interactable_ || !CanvasGroup::interactableAt(node())) return;
    focused_ = true;
}

void InputField::onDeselect() {
    if (focused_) endEdit();
}

void InputField::endEdit() {
    // Cleared before the event, so a handler that calls deactivate() does not end the edit twice.
    focused_ = false;
    std::string copy = text_;
    onEndEdit_.invoke(copy);
}

void InputField::onTextInput(std::string_view utf8) {
    if (!focused_ || !interactable_) return;
    // New text goes at the end and the whole is filtered again: with limit 5, "abc" plus "defg"
    // gives "abcde".
    commit(filtered(text_ + std::string(utf8)));
}

void InputField::onKeyDown(Key key) {
    if (!focused_) return;
    if (key == Key::Backspace && interactable_) {
        // Decoded first so that a whole character goes, not one byte of a longer sequence.
        auto cps = Utf8::decode(text_);
        if (cps.empty()) return;
        cps.pop_back();
        commit(Utf8::encode(cps));
    } else if (key == Key::Enter) {
        deactivate();
    }
}

}  // namespace engine
