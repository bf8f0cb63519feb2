#pragma once
// Whole-file reads and writes in the app's data folder. A write either replaces the file completely or
// leaves the old one as it was, so a kill mid-write never leaves half a picture behind.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Creates missing parent folders, writes a temporary file beside the target, syncs it and renames it
// over the target. False (with a logged warning) when any step fails; the target is then untouched.
bool writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
bool writeFile(const std::filesystem::path& path, std::string_view bytes);

// nullopt when the file is missing or unreadable.
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path);

// For the kept caches, whose entries are made again when lost: `pieces`, one after another, written
// beside `path` as "<path>.<pid>.tmp" and renamed over it, so a reader sees the old file or the whole
// new one; not synced (a start must not wait on the disk for a cache) and quiet (false, nothing
// logged). The folder must exist.
bool writeCacheFile(const std::string& path, std::initializer_list<std::string_view> pieces);

// Exactly `length` bytes from `fd`, through short reads and interruptions; false at the end of the
// file or on an error.
bool readExactly(int fd, void* data, std::size_t length);

}  // namespace engine
