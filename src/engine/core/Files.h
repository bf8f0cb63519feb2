#pragma once
// Whole-file reads and writes in the app's data folder. A write either replaces the file completely or
// leaves the old one as it was, so a kill mid-write never leaves half a picture behind.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Creates missing parent folders, writes a temporary file beside the target, syncs it and renames it
// over the target. False (with a logged warning) when any step fails; the target is then untouched.
bool writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
bool writeFile(const std::filesystem::path& path, std::string_view bytes);

// nullopt when the file is missing or unreadable.
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path);

}  // namespace engine
