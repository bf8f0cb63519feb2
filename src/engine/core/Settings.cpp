/*
 * Resolves named string settings from three layers: values set in code, then environment
 * variables, then the map filled from JSON. Loading fills only the file layer, and the environment
 * is read afresh at each lookup. The typed getters, the presence test and the listing all go
 * through the same lookup, so they agree on which layer wins. Values are stored as text and
 * converted only when asked for.
 */
#include "engine/core/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

Settings Settings::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        logf(LogLevel::Warn, "settings file {} not found; using built-in defaults and the environment", path);
        return Settings{};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return fromJson(text.str(), path);
}

// Parsing runs with exceptions off, so broken text comes back as a discarded value and leads to
// empty settings rather than a throw. Empty text takes the same path.
Settings Settings::fromJson(std::string_view text, std::string_view origin) {
    Settings settings;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        // The text itself may hold secrets, so only its origin goes to the log.
        logf(LogLevel::Error, "settings {} are not a JSON object; ignoring them", origin);
        return settings;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            settings.file_[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            settings.file_[key] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number()) {
            // Numbers keep their JSON spelling as text: 8080 becomes "8080", but 5.0 stays "5.0",
            // which getInt() later refuses.
            settings.file_[key] = value.dump();
        } else {
            logf(LogLevel::Warn, "settings {}: \"{}\" is not a string, number or bool; ignored", origin, key);
        }
    }
    return settings;
}

// Each character outside letters and digits becomes one underscore, so "api.host-1" ends in
// API_HOST_1 after the prefix. Keys that differ only in case or punctuation share a variable.
std::string Settings::environmentName(std::string_view key) {
    std::string name = "VEGSTALL_";
    for (unsigned char c : key) name.push_back(std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_');
    return name;
}

// Matches anywhere in the name and in any case, so "ApiToken" is masked, and so is a harmless name
// that happens to contain "key".
bool Settings::isSecretKey(std::string_view key) {
    const std::string name = lowered(key);
    return name.find("key") != std::string::npos || name.find("token") != std::string::npos ||
           name.find("secret") != std::string::npos;
}

// The first layer that holds the key wins, even with an empty value: a variable set to nothing
// hides the file's value, and get() then returns "" instead of its fallback.
std::optional<std::string> Settings::lookup(std::string_view key) const {
    if (const auto found = overrides_.find(key); found != overrides_.end()) return found->second;
    if (const char* value = std::getenv(environmentName(key).c_str())) return std::string(value);
    if (const auto found = file_.find(key); found != file_.end()) return found->second;
    return std::nullopt;
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    return lookup(key).value_or(std::string(fallback));
}

int Settings::getInt(std::string_view key, int fallback) const {
    const auto text = lookup(key);
    if (!text) return fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The second test refuses leftovers: "12ms" parses as 12 but stops at the 'm', so the fallback
    // is used. Numbers too large for int arrive here through the error code.
    if (error != std::errc{} || end != text->data() + text->size()) {
        logf(LogLevel::Warn, "setting \"{}\" is not a whole number; using {}", key, fallback);
        return fallback;
    }
    return value;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    const auto text = lookup(key);
    if (!text) return fallback;
    const std::string value = lowered(*text);
    if (value == "true" || value == "1" || value == "yes" || value == "on") return true;
    if (value == "false" || value == "0" || value == "no" || value == "off") return false;
    logf(LogLevel::Warn, "setting \"{}\" is not true or false; using {}", key, fallback);
    return fallback;
}

bool Settings::has(std::string_view key) const {
    return lookup(key).has_value();
}

void Settings::set(std::string key, std::string value) {
    overrides_[std::move(key)] = std::move(value);
}

std::string Settings::describe() const {
    // Collected in a set so that a key present in both layers gives one line. Keys that exist only
    // in the environment are not listed.
    std::set<std::string, std::less<>> keys;
    for (const auto& entry : file_) keys.insert(entry.first);
    for (const auto& entry : overrides_) keys.insert(entry.first);
    std::string text;
    for (const std::string& key : keys) {
        const std::string value = get(key);
        // An override beats the environment, so a variable is named as the source only when no
        // override exists.
        const bool fromEnvironment = !overrides_.contains(key) && std::getenv(environmentName(key).c_str());
        text += key + " = ";
        // Only whether a secret is set is worth knowing; its value never is.
        text += isSecretKey(key)
                    ? (value.empty() ? "(empty)" : "(set, hidden)")
                    : nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (fromEnvironment) text += " (from " + environmentName(key) + ")";
        text += "\n";
    }
    return text;
}

}  // namespace engine
