/*
 * Sizes the line by measurement: a child label first holds one line character, and the text's
 * preferred width divided by that character's width gives the repeat count. The character comes
 * from awake(), so a CreateLink call made earlier draws with the default "_". The text argument
 * only gates the call; the width is taken from the label on this node.
 */
#include "game/ui/UnderLineTextScript.h"

#include <cmath>

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace game {

void UnderLineTextScript::reflect(engine::Reflect<UnderLineTextScript>& r) {
    r.field("linkText", &UnderLineTextScript::linkText)
        .field("underLineType", &UnderLineTextScript::underLineType)
        .field("autoLink", &UnderLineTextScript::autoLink);
}

void UnderLineTextScript::awake() {
    underLineText = underLineType == UnderLineType::Center ? "-" : "_";
}

void UnderLineTextScript::start() {
    if (autoLink) CreateLink(linkText, {});
}

int UnderLineTextScript::lineCharacterCount(float textWidth, float characterWidth) {
    if (characterWidth <= 0) return 1;
    // For example 105 / 10 = 10.5 gives 10, while 115 / 10 = 11.5 gives 12.
    return static_cast<int>(std::nearbyint(textWidth / characterWidth));  // ties to even
}

void UnderLineTextScript::CreateLink(const std::string& text, std::function<void()> onClickBtn) {
    if (text.empty()) return;
    auto* label = getComponent<engine::Label>();
    if (!label) return;
    // Reusing the child makes a repeated call replace the line instead of stacking a second one.
    engine::Node* line = node().findChild("Underline");
    if (!line) line = node().createChild("Underline");
    line->setLocalScale({1, 1, 1});
    line->setLocalPosition({0, 0, 0});
    engine::RectLayout& r = line->rectLayout();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    r.anchoredPosition = {0, 0};
    auto* copy = line->getComponent<engine::Label>();
    if (!copy) copy = line->addComponent<engine::Label>();
    copy->setFontSize(label->fontSize());
    copy->setColor(label->color());
    copy->setAlignment(label->alignment());
    copy->setRichText(false);
    copy->setRaycastTarget(false);
    // Font size must be set by now, since this single character is the measuring unit.
    copy->setText(underLineText);
    const int n = lineCharacterCount(label->preferredWidth(), copy->preferredWidth());
    // Starts with one character, so a count of 0 or 1 still draws one.
    std::string filled = underLineText;
    for (int i = 1; i < n; ++i) filled += underLineText;
    copy->setText(filled);
    if (onClickBtn) {
        auto* button = getComponent<engine::Button>();
        if (!button) button = node().addComponent<engine::Button>();
        button->addListener(std::move(onClickBtn));
    }
}

}  // namespace game
