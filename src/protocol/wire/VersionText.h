#pragma once
// Version names such as "1.0.10", compared number by number so that 1.0.10 is newer than 1.0.9
// (a plain text comparison gets that wrong). Client and server compare the same way.
#include <optional>
#include <string_view>
#include <vector>

namespace protocol {

class VersionText {
  public:
    // The dot-separated numbers of a version name ("1.0.10" → {1, 0, 10}); none for a name that is
    // not numbers separated by single dots, or a number too large to hold.
    static std::optional<std::vector<long>> parts(std::string_view version);
    // True when `candidate` names a later version than `installed`. Missing trailing numbers count as
    // 0 (1.1 equals 1.1.0). A name that cannot be read is never newer, so a damaged answer offers no
    // upgrade.
    static bool isNewer(std::string_view candidate, std::string_view installed);

    VersionText() = delete;
};

}  // namespace protocol
