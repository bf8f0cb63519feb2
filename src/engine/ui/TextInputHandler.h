#pragma once
// Typing, delivered to the selected node.
#include <string_view>

#include "engine/ui/Key.h"

namespace engine {

class TextInputHandler {
  public:
    virtual ~TextInputHandler() = default;
    virtual void onTextInput(std::string_view utf8) = 0;
    virtual void onKeyDown(Key key) = 0;
};

}  // namespace engine
