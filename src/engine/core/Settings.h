#pragma once
// Build settings: host names, the signing key, ids and tokens that the build supplies rather than the code.
// They come from a flat JSON object; an environment variable VEGSTALL_<KEY> (key upper-cased, other
// characters than letters and digits turned into '_') overrides the file, so secrets can stay out of it.
// Values set in code (tests) override both. Nothing secret is ever written to the log.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
  public:
    // A missing file gives empty settings (warning); an unreadable or broken one too (error).
    static Settings load(const std::string& path);
    // Same rules as load(), from text; `origin` names the source in log lines.
    static Settings fromJson(std::string_view text, std::string_view origin = "settings");

    std::string get(std::string_view key, std::string_view fallback = {}) const;
    // The fallback when the key is absent or its value is not a whole number / a truth value.
    int getInt(std::string_view key, int fallback = 0) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    bool has(std::string_view key) const;
    void set(std::string key, std::string value);

    // One line per key, sorted, values of secret-looking keys masked; safe to log.
    std::string describe() const;

    static std::string environmentName(std::string_view key);
    static bool isSecretKey(std::string_view key);

  private:
    std::optional<std::string> lookup(std::string_view key) const;

    std::map<std::string, std::string, std::less<>> file_;
    std::map<std::string, std::string, std::less<>> overrides_;
};

}  // namespace engine
