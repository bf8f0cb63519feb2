/*
 * Keeps the window's position and size as a small JSON object in the data folder. Loading accepts
 * a file only when all four numbers are integers within the limits below, so a damaged or edited
 * file cannot open a window out of reach.
 */
#include "WindowPlacement.h"

#include <fmt/format.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {
// A window no smaller than the command line allows, and a position on any sensible desktop.
constexpr int kMinSide = 64, kMaxSide = 8192, kMaxOffset = 32768;
}  // namespace

std::string windowPlacementFile(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "window.json").string();
}

std::optional<WindowPlacement> loadWindowPlacement(const std::string& file) {
    auto text = engine::readFile(file);
    if (!text) return std::nullopt;
    // With exceptions switched off, broken text gives a discarded value that is no object, so each
    // lookup below fails and the file counts as unusable.
    nlohmann::json json = nlohmann::json::parse(text->begin(), text->end(), nullptr, false);
    auto number = [&](const char* key, int low, int high) -> std::optional<int> {
        if (!json.is_object() || !json.contains(key) || !json[key].is_number_integer()) return std::nullopt;
        // Read wide and checked before narrowing: 4294967396 cast straight to a 32-bit int would
        // turn into a plausible 100.
        auto value = json[key].get<long long>();
        if (value < low || value > high) return std::nullopt;
        return static_cast<int>(value);
    };
    auto x = number("x", -kMaxOffset, kMaxOffset), y = number("y", -kMaxOffset, kMaxOffset);
    auto width = number("width", kMinSide, kMaxSide), height = number("height", kMinSide, kMaxSide);
    if (!x || !y || !width || !height) {
        engine::logWarn(fmt::format("window placement {} is not usable; the window opens centred", file));
        return std::nullopt;
    }
    return WindowPlacement{*x, *y, *width, *height};
}

bool saveWindowPlacement(const std::string& file, const WindowPlacement& placement) {
    nlohmann::json json{
        {"x", placement.x}, {"y", placement.y}, {"width", placement.width}, {"height", placement.height}};
    std::error_code ignored;
    // A failure here needs no handling of its own, since the write below then fails and is
    // reported.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    if (engine::writeFile(file, json.dump())) return true;
    engine::logWarn(fmt::format("window placement cannot be written to {}", file));
    return false;
}
