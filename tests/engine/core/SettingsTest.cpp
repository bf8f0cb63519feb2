/*
 * Checks how a setting is found and converted. A value given to set wins over an environment
 * variable, which wins over the JSON file. Typed getters return the caller's fallback when the
 * text does not fit the type. Other tests cover describe and the log, which must not reveal secret
 * values, and files that are absent or malformed.
 */
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Sets an environment variable for the lifetime of the test only.
class ScopedEnv {
  public:
    // The final 1 replaces a value already in the environment. Only the pointer to the name is
    // kept, so the name must outlive the object, as the literals used here do.
    ScopedEnv(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
    ~ScopedEnv() { ::unsetenv(name_); }

  private:
    const char* name_;
};

TEST(Settings, ReadsAFlatObjectOfScalars) {
    LogCapture log;
    // Scalars can be read as text or as a number, as port shows. Objects, lists and null are left
    // out, so has is false for them.
    const Settings s = Settings::fromJson(
        R"({"game_host":"api.local","port":8443,"ratio":0.5,"use_dev":true,"nested":{"a":1},"list":[1],"nothing":null})");
    EXPECT_EQ(s.get("game_host"), "api.local");
    EXPECT_EQ(s.getInt("port"), 8443);
    EXPECT_EQ(s.get("port"), "8443");
    EXPECT_EQ(s.get("ratio"), "0.5");
    EXPECT_TRUE(s.getBool("use_dev"));
    EXPECT_FALSE(s.has("nested"));
    EXPECT_FALSE(s.has("list"));
    EXPECT_FALSE(s.has("nothing"));
    EXPECT_TRUE(log.contains("\"nested\""));
    EXPECT_EQ(s.get("absent", "fallback"), "fallback");
    EXPECT_EQ(s.getInt("absent", 7), 7);
}

TEST(Settings, MistypedValuesFallBack) {
    // None of these is a valid int: 0.5 has a fraction, 99999999999 exceeds 32 bits and " 12"
    // starts with a space. "maybe" is no known boolean word, so whichever fallback is passed comes
    // back.
    Settings s = Settings::fromJson(R"({"ratio":0.5,"word":"maybe","big":"99999999999","num":" 12"})");
    EXPECT_EQ(s.getInt("ratio", -1), -1);
    EXPECT_EQ(s.getInt("big", -1), -1);
    EXPECT_EQ(s.getInt("num", -1), -1);
    EXPECT_TRUE(s.getBool("word", true));
    EXPECT_FALSE(s.getBool("word", false));
    for (const char* yes : {"1", "TRUE", "on", "yes"}) {
        s.set("flag", yes);
        EXPECT_TRUE(s.getBool("flag")) << yes;
    }
    for (const char* no : {"0", "False", "off", "no"}) {
        s.set("flag", no);
        // The fallback is true here, so a false result proves the word was recognised.
        EXPECT_FALSE(s.getBool("flag", true)) << no;
    }
}

TEST(Settings, EnvironmentOverridesTheFileAndSetOverridesBoth) {
    // The key is upper-cased, characters such as '.' and '-' become '_', and a prefix is added.
    EXPECT_EQ(Settings::environmentName("sign_key"), "VEGSTALL_SIGN_KEY");
    EXPECT_EQ(Settings::environmentName("game.host-test"), "VEGSTALL_GAME_HOST_TEST");
    Settings s = Settings::fromJson(R"({"sign_key":"FROMFILE","other_test_key":"x"})");
    {
        // s was created before these variables were set and still sees them, so the environment is
        // consulted at lookup time. The inner block ends their lifetime before fresh is read
        // below.
        ScopedEnv env("VEGSTALL_SIGN_KEY", "FROMENV");
        ScopedEnv onlyEnv("VEGSTALL_ONLY_IN_ENV_TEST", "e");
        EXPECT_EQ(s.get("sign_key"), "FROMENV");
        EXPECT_TRUE(s.has("only_in_env_test"));
        EXPECT_EQ(s.get("only_in_env_test"), "e");
        s.set("sign_key", "FROMTEST");
        EXPECT_EQ(s.get("sign_key"), "FROMTEST");
    }
    Settings fresh = Settings::fromJson(R"({"sign_key":"FROMFILE"})");
    EXPECT_EQ(fresh.get("sign_key"), "FROMFILE");
}

TEST(Settings, DescribeNeverShowsSecrets) {
    // dev_token is also in the file, so neither of its two values may appear; only the variable's
    // name is shown as the source.
    ScopedEnv env("VEGSTALL_DEV_TOKEN", "tok-from-env-123");
    Settings s = Settings::fromJson(
        R"({"sign_key":"ABCDEFGH12345678ABCDEFGH12345678","dev_token":"file-token","client_Secret":"s3cr3t",
            "apiKey":"","game_host":"api.local"})");
    const std::string text = s.describe();
    // The sign_key value is this 16-character piece twice, so printing just half of it would be
    // caught too.
    for (const char* secret : {"ABCDEFGH12345678", "file-token", "tok-from-env-123", "s3cr3t"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_NE(text.find("sign_key = (set, hidden)"), std::string::npos) << text;
    EXPECT_NE(text.find("apiKey = (empty)"), std::string::npos) << text;
    EXPECT_NE(text.find("game_host = \"api.local\""), std::string::npos) << text;
    EXPECT_NE(text.find("(from VEGSTALL_DEV_TOKEN)"), std::string::npos) << text;
}

TEST(Settings, MissingOrBrokenFilesGiveEmptySettingsWithALogLine) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("settings-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string broken = (folder / "broken.json").string();
    // The secret stands before the syntax error, so a log line quoting the parsed text would leak
    // it.
    std::ofstream(broken) << R"({"sign_key":"SECRETVALUE", oops)";
    const std::string good = (folder / "good.json").string();
    std::ofstream(good) << R"({"game_host":"h"})";

    LogCapture log;
    EXPECT_FALSE(Settings::load((folder / "absent.json").string()).has("game_host"));
    EXPECT_TRUE(log.contains("not found"));
    EXPECT_FALSE(Settings::load(broken).has("sign_key"));
    EXPECT_TRUE(log.contains("broken.json"));
    EXPECT_FALSE(log.contains("SECRETVALUE"));
    EXPECT_FALSE(Settings::fromJson("[1,2]").has("0"));
    EXPECT_EQ(Settings::load(good).get("game_host"), "h");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
