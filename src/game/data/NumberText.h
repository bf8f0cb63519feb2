#pragma once
// Numbers the native layer and the ad slots hand over as text (eCPM values, heights).
#include <string_view>

namespace game {

class NumberText {
  public:
    // The whole text as a float (surrounding blanks allowed); 0 when it is not one.
    static float toFloat(std::string_view text);
    // The whole text as an integer; 0 when it is not one.
    static int toInt(std::string_view text);

    NumberText() = delete;
};

}  // namespace game
