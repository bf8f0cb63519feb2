#pragma once
// Draws a line under (or through) a plain text: a child "Underline" with the text's look, filled with
// as many "_" (or "-") as make the text's width, and optionally makes the text clickable. The line
// is a fresh label, not a copy of this component, so it never underlines itself again.
#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}

namespace game {

enum class UnderLineType { Bottom = 0, Center = 1 };

class UnderLineTextScript : public engine::Component {
  public:
    std::string linkText;
    UnderLineType underLineType = UnderLineType::Bottom;
    bool autoLink = true;

    void CreateLink(const std::string& text, std::function<void()> onClickBtn);
    // How many line characters cover a text `textWidth` wide when one is `characterWidth` wide:
    // the nearest whole number, halves to the even one, at least one.
    static int lineCharacterCount(float textWidth, float characterWidth);

    void awake() override;
    void start() override;
    static void reflect(engine::Reflect<UnderLineTextScript>& r);

  private:
    std::string underLineText = "_";
};

}  // namespace game
