/*
 * Maps pages and events to the fixed strings used in reports. Two pairs of events share a name, so
 * the reports of a pair differ only in their details: both launches are "launch", told apart by a
 * type of "cold" or "hot".
 */
#include "game/analytics/StatisticsEvent.h"

namespace game {

std::string_view statisticsPageName(StatisticsPage page) {
    switch (page) {
        case StatisticsPage::home:
            return "home";
        case StatisticsPage::friendsPage:
            return "friendsPage";
    }
    return {};
}

std::string_view statisticsEventName(StatisticsEvent event) {
    switch (event) {
        case StatisticsEvent::enter_page:
            return "enter_page";
        case StatisticsEvent::leave_page:
        case StatisticsEvent::hide_leave_page:
            return "leave_page";
        case StatisticsEvent::click:
            return "click";
        case StatisticsEvent::share:
            return "share";
        case StatisticsEvent::show:
            return "show";
        case StatisticsEvent::play:
            return "play";
        case StatisticsEvent::load:
            return "load";
        case StatisticsEvent::hide:
            return "hide";
        case StatisticsEvent::hot_launch:
        case StatisticsEvent::cold_launch:
            return "launch";
    }
    // Reached only by a value outside the enumeration, since the switch covers each enumerator. A
    // new event needs its own case, or it is reported with an empty name.
    return {};
}

}  // namespace game
