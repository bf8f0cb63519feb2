// The console side of the log: lines on standard output in one fixed form, or in a program's own
// logger once it installs a sink (the server keeps its standard output for its "listening on" line).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(Log, ConsoleLinesHaveOneFormOrGoToTheInstalledSink) {
    testing::internal::CaptureStdout();
    logWarn("买菜 at the stall");
    logDebug("second line");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_search(
        console, std::regex(R"(^\[\d\d:\d\d:\d\d\.\d{3}\] \[warning\] 买菜 at the stall\n)")))
        << console;
    EXPECT_NE(console.find("] [debug] second line\n"), std::string::npos) << console;

    std::vector<std::pair<LogLevel, std::string>> seen;
    setLogSink([&](LogLevel level, std::string_view text) { seen.emplace_back(level, std::string(text)); });
    testing::internal::CaptureStdout();
    logError("to the sink");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing on standard output while a sink is set";
    setLogSink({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, LogLevel::Error);
    EXPECT_EQ(seen[0].second, "to the sink");

    testing::internal::CaptureStdout();
    logInfo("back");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("] [info] back\n"), std::string::npos);
}

}  // namespace
}  // namespace engine
