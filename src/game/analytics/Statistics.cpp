/*
 * Turns what happens in the game into reports and hands each one to the request queue. The helper
 * methods collect details as key and value pairs and end in trickEvent, which completes them from
 * two pieces of shared state, the stack of entered pages and launchTime, then passes them through
 * reportBody to send. Going to the background and coming back each produce two reports, the second
 * raised by trickEvent calling itself. A launch has to be reported before a trip to the
 * background, because that trip's duration is counted from launchTime.
 */
#include "game/analytics/Statistics.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "game/data/GameUtil.h"
#include "game/frame/Global.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "game/platform/ChannelDispatch.h"
#include "game/platform/PlatformManager.h"

namespace game {

std::int64_t Statistics::launchTime = 0;

namespace {

using protocol::Json;

// A key with an absent value counts as present, so a caller can force a null into the report by
// naming the key without a value.
bool has(const StatisticsParams& data, std::string_view key) {
    for (const auto& [k, v] : data)
        if (k == key) return true;
    return false;
}

// Entries the reporter adds never replace what the caller gave.
void addAbsent(StatisticsParams& data, const std::string& key, const std::string& value) {
    if (!has(data, key)) data.emplace_back(key, value);
}

// Leaves the key out when the value is empty. Unlike addAbsent it does not look for an earlier
// entry of the same key.
void addNotEmpty(StatisticsParams& data, const std::string& key, const std::string& value) {
    if (!value.empty()) data.emplace_back(key, value);
}

// Returns a copy, which trickEvent relies on: the name is still needed after the stack has been
// changed. An empty string stands for no page entered.
std::string topPage() {
    const auto& stack = Statistics::pageStack();
    return stack.empty() ? std::string() : stack.back().pageName;
}

// Integer division drops the started second: from 5000 to 12999 is 7999 ms and gives "7".
std::string seconds(std::int64_t fromMs, std::int64_t toMs) {
    return std::to_string((toMs - fromMs) / 1000);
}

}  // namespace

// The stack is created on first use and handed out by reference, so changes made by a caller are
// seen by all later events.
std::vector<PageNode>& Statistics::pageStack() {
    static std::vector<PageNode> stack;
    return stack;
}

void Statistics::reset() {
    pageStack().clear();
    launchTime = 0;
}

void Statistics::install() {
    ChannelDispatch::Hooks& hooks = ChannelDispatch::hooks();
    // The native time is passed on as the event time; trickEvent replaces it with the current time
    // if it is zero or negative.
    hooks.analytics = [](const std::string& event, std::int64_t time) {
        if (event == "hide")
            trickEvent(StatisticsEvent::hide, "", std::nullopt, time);
        else if (event == "hot_launch")
            trickEvent(StatisticsEvent::hot_launch, "", std::nullopt, time);
        else
            engine::logWarn("unknown analytics event from the native layer: " + event);
    };
    // Reads launchTime at each call instead of capturing its value, so the native layer sees later
    // launches too.
    hooks.launchTime = [] { return launchTime; };
}

// Each case fills in the details its event needs, without overwriting those in extraParams, and
// may name a follow-up event. A case that returns early sends nothing, though hot_launch has moved
// launchTime by then.
void Statistics::trickEvent(StatisticsEvent eventType, const std::string& pageName,
                            const std::optional<StatisticsParams>& extraParams, std::int64_t t) {
    if (t <= 0) t = GameUtil::clock().nowMillis();
    StatisticsParams data = extraParams.value_or(StatisticsParams{});
    auto& stack = pageStack();
    const std::string top = topPage();
    std::optional<StatisticsEvent> followUp;
    switch (eventType) {
        case StatisticsEvent::enter_page:
            if (pageName.empty()) return;
            if (top != pageName) {
                // With home on top, entering friendsPage pushes it and reports page friendsPage
                // with from_page home. The very first page has no from_page.
                stack.emplace_back(pageName, t);
                if (!top.empty()) addAbsent(data, "from_page", top);
            } else {
                // The top name equals a non-empty pageName here, so the stack cannot be empty.
                // Entering the current page again only restarts its time, which is what a hot
                // launch uses to leave the background period out of the page's duration.
                stack.back().enterTime = t;
            }
            addAbsent(data, "page", pageName);
            break;
        case StatisticsEvent::leave_page:
        case StatisticsEvent::hide_leave_page: {
            if (stack.empty() || pageName.empty()) return;
            addAbsent(data, "page", pageName);
            std::int64_t enterTime = 0;
            if (stack.back().pageName == pageName) {
                enterTime = stack.back().enterTime;
                // hide_leave_page keeps the page on the stack, because the hot launch that follows
                // enters the top page again. Popping it here would leave that launch with the
                // wrong page or none.
                if (eventType == StatisticsEvent::leave_page) stack.pop_back();
            } else {
                // A page below the top is reported with its own enter time and stays on the stack;
                // a page that was never entered sends nothing.
                auto found = std::find_if(stack.begin(), stack.end(),
                                          [&](const PageNode& node) { return node.pageName == pageName; });
                if (found == stack.end()) return;
                enterTime = found->enterTime;
            }
            addAbsent(data, "duration", seconds(enterTime, t));
            break;
        }
        case StatisticsEvent::hide:
            if (stack.empty()) return;
            // This duration covers the time since the last launch, while the follow-up reports the
            // time on the page. Launched at 1000, page entered at 4000 and hidden at 13500, the
            // two are "12" and "9".
            addAbsent(data, "duration", seconds(launchTime, t));
            addAbsent(data, "page", top);
            followUp = StatisticsEvent::hide_leave_page;
            break;
        case StatisticsEvent::hot_launch:
            // Set before the stack is checked, so the next duration counts from this return even
            // when no page is open and no report goes out.
            launchTime = t;
            if (stack.empty()) return;
            addAbsent(data, "type", "hot");
            addAbsent(data, "name", "app");
            addAbsent(data, "page", top);
            followUp = StatisticsEvent::enter_page;
            break;
        case StatisticsEvent::cold_launch:
            // A cold launch leaves the stack alone and has no follow-up; the page named in its
            // report is the one the caller passed.
            launchTime = t;
            addAbsent(data, "type", "cold");
            addAbsent(data, "page", pageName);
            addAbsent(data, "name", "app");
            break;
        default:
            // Events without a case of their own are tied to the page on top and ignore pageName.
            // The page is an empty string when none has been entered.
            addAbsent(data, "page", top);
            break;
    }
    send(reportBody(eventType, t, data));
    // The follow-up comes after the main event and shares its time. It gets the caller's
    // extraParams and not data, so details added above, such as the launch type, do not leak into
    // the page report. Neither follow-up event sets another one, so the recursion ends after one
    // step.
    if (followUp) trickEvent(*followUp, top, extraParams, t);
}

// Builds the report from the arguments plus the current user, device and configuration. It sends
// nothing and leaves the page stack and launchTime untouched.
Json Statistics::reportBody(StatisticsEvent eventType, std::int64_t t, const StatisticsParams& data) {
    Json details = Json::object();
    // If a key occurs twice in data, the later value replaces the earlier one.
    for (const auto& [key, value] : data) details[key] = value ? Json(*value) : Json(nullptr);
    // Stays null, and not an empty object, when no ab entries are configured.
    Json ab = nullptr;
    if (!Global::gameConfig.ab.empty()) {
        ab = Json::object();
        for (const auto& [name, version] : Global::gameConfig.ab) ab[name] = version;
    }
    Json event = Json::object();
    event["md_ver"] = "2.0";
    event["ac"] = std::string(statisticsEventName(eventType));
    event["t"] = t;
    event["data"] = std::move(details);
    event["ab"] = std::move(ab);

    const AppInfo& info = PlatformManager::instance().appInfo;
    // Without a running engine the resolution is reported as "0*0".
    engine::Vec2 screen{0, 0};
    if (engine::Engine* engine = engine::Engine::tryCurrent()) screen = engine->screenPixels();
    Json ext = Json::object();
    ext["oa_id"] = info.oaid;
    ext["android_id"] = info.device_id;
    ext["brand"] = info.brand;
    ext["net"] = info.net_type;
    ext["device"] = info.device_name;
    ext["os"] = "Android " + info.os_version;
    ext["channel"] = info.channel;
    ext["resolution"] = fmt::format("{}*{}", static_cast<int>(screen.x), static_cast<int>(screen.y));

    Json report = Json::object();
    report["t"] = t;
    report["pj"] = "41";
    report["pf"] = "4";
    report["uid"] = info.device_id;
    report["v"] = info.version_name;
    // 0 stands for a report made before there is a user.
    report["mid"] = Global::userModel ? static_cast<std::int64_t>(Global::userModel->mid) : std::int64_t{0};
    // The log host gets a list of events; this one always holds exactly one.
    report["e"] = Json::array({std::move(event)});
    report["session_id"] = engine::randomUuid();
    report["ext"] = std::move(ext);
    return report;
}

void Statistics::send(Json report) {
    // Events can occur before the request queue exists; they are dropped and not kept for later.
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) {
        engine::logDebug("usage report dropped: no request queue yet");
        return;
    }
    // The empty callback means the game does nothing with the answer.
    manager->addRequest(GameRequests::statisticsReport(std::move(report), [](auto, auto) {}));
}

// The time 0 makes trickEvent use the current time, and the page on top is added there.
void Statistics::trickClickEvent(const std::string& name, const std::string& type) {
    StatisticsParams data;
    addNotEmpty(data, "type", type);
    addNotEmpty(data, "name", name);
    trickEvent(StatisticsEvent::click, "", data, 0);
}

void Statistics::trickShowEvent(const std::string& name, const std::string& postion,
                                const std::string& type) {
    StatisticsParams data;
    addNotEmpty(data, "type", type);
    addNotEmpty(data, "name", name);
    addNotEmpty(data, "position", postion);
    trickEvent(StatisticsEvent::show, "", data, 0);
}

// Empty values are sent as empty strings here, unlike in the click, show and advertisement
// reports, so all five keys are present in each play report.
void Statistics::trickPlayEvent(const std::string& position, const std::string& unit_id,
                                const std::string& ecpm, const std::string& duration,
                                const std::string& type) {
    StatisticsParams data{
        {"type", type}, {"position", position}, {"unit_id", unit_id}, {"ecpm", ecpm}, {"duration", duration}};
    trickEvent(StatisticsEvent::play, "", data, 0);
}

// unit_id is sent even when empty, and the other strings only when they have content. name is the
// exception: nullopt leaves the key out, while an empty string is still sent.
void Statistics::trickADEvent(StatisticsEvent adEvent, std::int64_t t, const std::string& unit_id,
                              const std::string& ecpm, const std::optional<std::string>& name,
                              const std::string& postion, const std::string& type, const std::string& status,
                              const std::string& errCode, const std::string& errMsg) {
    StatisticsParams data{{"unit_id", unit_id}};
    addNotEmpty(data, "ecpm", ecpm);
    addNotEmpty(data, "type", type);
    if (name) data.emplace_back("name", *name);
    addNotEmpty(data, "position", postion);
    addNotEmpty(data, "status", status);
    addNotEmpty(data, "err_code", errCode);
    addNotEmpty(data, "err_msg", errMsg);
    trickEvent(adEvent, "", data, t);
}

// Several event types can share a position: the Supply and GetMore variants of a building or
// unlock shortage are reported as one. Types without a position give an empty string, which
// trickADEvent leaves out of its details.
std::string Statistics::getAdPosition(protocol::ADEventType eventType) {
    using protocol::ADEventType;
    switch (eventType) {
        case ADEventType::BlessBag:
            return "get_blessing_bag";
        case ADEventType::DailyTask:
            return "get_daily_double_money";
        case ADEventType::SupplyMoneyBuild:
        case ADEventType::GetMoreMoneyBuild:
            return "build_lack_little_money";
        case ADEventType::AutoSell:
            return "double_price";
        case ADEventType::Sparrow:
            return "drive_away_sparrows";
        case ADEventType::RipeSoon:
            return "accelerated_grain";
        case ADEventType::CallCustomer:
            return "use_to_get_customers";
        case ADEventType::AchievementTask:
            return "get_achievement_double_money";
        case ADEventType::GetMoreMoney:
            return "get_more_money";
        case ADEventType::AutoCashier:
            return "use_automatic_cashier";
        case ADEventType::SupplyMoneyUnlock:
        case ADEventType::GetMoreMoneyUnlock:
            return "unlock_lack_little_money";
        case ADEventType::FixedTime:
            return "five_minute";
        default:
            return {};
    }
}

}  // namespace game
