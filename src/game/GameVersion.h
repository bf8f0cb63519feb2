#pragma once
// The client's own version, reported to the server and shown in the settings.
namespace game {
inline constexpr const char* kVersionName = "1.0.0";
inline constexpr int kVersionCode = 100;
const char* versionName();
}  // namespace game
