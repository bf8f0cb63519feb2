#pragma once
// Folders the bridge and the downloader share. Installer packages live in the app's data folder on
// every build: the asset tree of a desktop build is never written to.
#include <string>

namespace game {

class PlatformPaths {
  public:
    static std::string downloadFolder();

    PlatformPaths() = delete;
};

}  // namespace game
