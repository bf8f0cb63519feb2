/*
 * Checks that a desktop native call is logged with its arguments and that the stored list of calls
 * stays bounded.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/platform/DesktopNativeLayer.h"

namespace {

TEST(DesktopNativeLayer, LogsAndKeepsCallsWithinABound) {
    engine::LogCapture log;
    game::DesktopNativeLayer layer;
    layer.call("ShowToast", {std::string("你好")});
    EXPECT_TRUE(log.contains(R"(native: ShowToast("你好"))"));
    for (int i = 0; i < 10000; ++i) layer.call("GetIMEI", {i});
    EXPECT_LE(layer.calls().size(), 4096u);
    // The lower bound shows that trimming keeps a good part of the list.
    EXPECT_GE(layer.calls().size(), 2048u);
    EXPECT_EQ(std::get<int>(layer.calls().back().args.at(0)), 9999) << "the newest calls are kept";
}

}  // namespace
