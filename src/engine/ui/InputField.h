#pragma once
// A one-line text field. A tap selects it (focus); typed text arrives through the event system and
// is filtered by the content type and cut at the character limit (counted in characters, not
// bytes). onValueChanged fires on every change, onEndEdit when focus leaves or Enter is pressed.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/SelectHandler.h"
#include "engine/ui/TextInputHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

template <class T>
class Reflect;
class Label;

enum class ContentType { Standard = 0, IntegerNumber = 1, Alphanumeric = 2 };

class InputField : public Component, public SelectHandler, public TextInputHandler {
  public:
    const std::string& text() const { return text_; }
    // Filtered and limited like typed text; fires onValueChanged when the text changes.
    void setText(const std::string& text);
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType type) { contentType_ = type; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    Label* textComponent() const;
    void setTextComponent(Label* label);
    Label* placeholder() const;
    void setPlaceholder(Label* label);

    bool isFocused() const { return focused_; }
    // Focus from code (through the event system when there is one).
    void activate();
    void deactivate();

    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

    void onSelect() override;
    void onDeselect() override;
    void onTextInput(std::string_view utf8) override;
    void onKeyDown(Key key) override;

    void awake() override;
    void start() override;
    void onDisable() override;
    static void reflect(Reflect<InputField>& r);

  private:
    bool accepts(char32_t c, std::size_t position) const;
    std::string filtered(std::string_view candidate) const;
    void commit(std::string text);
    void refreshLabels();
    void endEdit();

    std::string text_;
    Ref<Label> textComponent_;
    Ref<Label> placeholder_;
    int characterLimit_ = 0;  // 0 = no limit
    ContentType contentType_ = ContentType::Standard;
    bool interactable_ = true;
    bool focused_ = false;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
};

}  // namespace engine
