#pragma once
// Usage reports to the log host: page visits with their durations, launches and trips to the
// background, taps and impressions, and the life of every advertisement. Every event goes out at once
// as its own statisticsReport request; nothing is batched or kept. A failed report is logged and
// dropped: it never shows a toast and never logs the player out.
#include <cstdint>
#include <optional>
#include <stack>
#include <string>
#include <utility>
#include <vector>

#include "game/analytics/StatisticsEvent.h"
#include "protocol/Json.h"
#include "protocol/records/ADEventType.h"

namespace game {

// The details of one event, in the order they are sent; an absent value travels as null.
using StatisticsParams = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct PageNode {
    std::string pageName;
    std::int64_t enterTime = 0;  // milliseconds since 1970-01-01 00:00 UTC, renewed on re-entry
    PageNode(std::string pageName, std::int64_t enterTime)
        : pageName(std::move(pageName)), enterTime(enterTime) {}
};

class Statistics {
  public:
    // Pages entered, the current page on top; lives for the run.
    static std::vector<PageNode>& pageStack();
    // Of the last cold or hot launch; 0 until the main screen's first start.
    static std::int64_t launchTime;

    // `t` <= 0 means now. `extraParams` become the event's details.
    static void trickEvent(StatisticsEvent eventType, const std::string& pageName,
                           const std::optional<StatisticsParams>& extraParams, std::int64_t t);
    static void trickClickEvent(const std::string& name, const std::string& type);
    static void trickShowEvent(const std::string& name, const std::string& postion, const std::string& type);
    static void trickPlayEvent(const std::string& position, const std::string& unit_id,
                               const std::string& ecpm, const std::string& duration, const std::string& type);
    static void trickADEvent(StatisticsEvent adEvent, std::int64_t t, const std::string& unit_id,
                             const std::string& ecpm, const std::optional<std::string>& name,
                             const std::string& postion, const std::string& type,
                             const std::string& status = {}, const std::string& errCode = {},
                             const std::string& errMsg = {});
    static std::string getAdPosition(protocol::ADEventType eventType);

    // The report object exactly as it is sent (member order matters to the log host).
    static protocol::Json reportBody(StatisticsEvent eventType, std::int64_t t, const StatisticsParams& data);

    // Plugs the reporter into the native callback dispatch (trips to the background, launches).
    static void install();
    // Forgets the pages and the launch (a new session in the same process).
    static void reset();

    Statistics() = delete;

  private:
    static void send(protocol::Json report);
};

}  // namespace game
