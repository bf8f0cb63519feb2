#pragma once
// Names of downloaded installer packages. The version text comes from the server, so the name built
// from it must stay a plain file name inside the download folder: no separators, no "..", only
// letters, digits, '_' and '-' once the dots are gone.
#include <optional>
#include <string>
#include <string_view>

namespace game {

class InstallFileName {
  public:
    // "1.2.3" → "123.apk"; none when the result would be empty or hold any other character.
    static std::optional<std::string> fromVersion(std::string_view version);
    // A name without folders: letters, digits, '.', '_', '-', not "." or "..", not empty.
    static bool isPlainFileName(std::string_view name);

    InstallFileName() = delete;
};

}  // namespace game
