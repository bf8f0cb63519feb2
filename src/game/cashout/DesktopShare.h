#pragma once
// The WeChat share of a desktop build, where there is no WeChat: the card is saved where the player
// can find it (the "share_folder" setting, else "Share" in the data folder), opened in the desktop's
// viewer, the share link copied to the clipboard, and a toast says so.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class DesktopShare {
  public:
    static std::string folder();
    // The saved file's path, empty when it could not be written.
    static std::string share(const std::vector<std::uint8_t>& card, const std::string& link);

    DesktopShare() = delete;
};

}  // namespace game
