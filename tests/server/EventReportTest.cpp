/*
 * Feeds stored event reports, one of them broken, to the formatter and checks the lines and the
 * summary in the text it returns.
 */
#include <gtest/gtest.h>

#include "server/game/EventReport.h"

namespace server::testing {
namespace {

TEST(EventReport, OneLinePerEventAndASummaryPerKind) {
    const auto event = [](const std::string& ac, const std::string& data) {
        return R"({"t":1766455201234,"pj":"41","e":[{"md_ver":"2.0","ac":")" + ac +
               R"(","t":1766455201234,"data":)" + data + R"(,"ab":null}]})";
    };
    // The last row is not valid JSON. It must show up under its id and still count among the 4
    // events.
    const std::vector<EventRow> rows = {
        {1, 1766455201300, 77, event("launch", R"({"type":"cold","page":"home","name":"app"})")},
        {2, 1766455201300, 77, event("enter_page", R"({"page":"home"})")},
        {3, 1766455201300, 77,
         event("load",
               R"({"unit_id":"912345678","type":"rewarded_video_ad","status":"success","page":"home"})")},
        {4, 1766455201300, 77, "{broken"},
    };
    // The offset is in minutes: 02:00:01.234 UTC plus 480 gives 10:00:01.234. The milliseconds
    // come from the report's 234, not the row's 300.
    const std::string text = EventReport::format(rows, 480);
    EXPECT_NE(
        text.find("2025-12-23 10:00:01.234  player 77     home         launch      type=cold name=app\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("load        unit_id=912345678 type=rewarded_video_ad status=success"),
              std::string::npos);
    EXPECT_NE(text.find("(unreadable report #4)"), std::string::npos);
    EXPECT_NE(text.find("4 events\n"), std::string::npos);
    // Kinds with a type are summed up per type, so launch appears as "launch cold", while
    // enter_page stands alone.
    for (const char* kind : {"launch cold", "enter_page", "load rewarded_video_ad", "(unreadable)"})
        EXPECT_NE(text.find(std::string("  ") + kind), std::string::npos) << kind;
}

}  // namespace
}  // namespace server::testing
