/*
 * Builds a package file name from a version text and checks given names, both against one
 * allowlist of ASCII characters.
 */
#include "game/data/InstallFileName.h"

namespace game {

namespace {
bool safeChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
}
}  // namespace

std::optional<std::string> InstallFileName::fromVersion(std::string_view version) {
    std::string stem;
    for (char c : version) {
        if (c == '.') continue;
        if (!safeChar(c)) return std::nullopt;
        stem += c;
    }
    // A version made only of dots, such as "...", passes the loop but leaves nothing to name the
    // file with.
    if (stem.empty()) return std::nullopt;
    return stem + ".apk";
}

bool InstallFileName::isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!safeChar(c) && c != '.') return false;
    return true;
}

}  // namespace game
