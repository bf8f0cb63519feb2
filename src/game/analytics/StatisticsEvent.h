#pragma once
// The pages and events the usage reports name; an event's name is its `ac` unless the reporter
// replaces it (the leave and launch families).
#include <string_view>

namespace game {

enum class StatisticsPage : int {
    home = 0,         // the main screen
    friendsPage = 1,  // the invitation page
};

enum class StatisticsEvent : int {
    enter_page = 0,
    leave_page = 1,
    hide_leave_page = 2,
    click = 3,
    share = 4,
    show = 5,
    play = 6,
    load = 7,
    hide = 8,
    hot_launch = 9,
    cold_launch = 10,
};

std::string_view statisticsPageName(StatisticsPage page);
std::string_view statisticsEventName(StatisticsEvent event);

}  // namespace game
