/*
 * Renders stored event rows as plain text by parsing each row's body, printing a line for it and
 * raising a counter for its kind. The counters and the total number of rows close the report. A
 * row whose body cannot be used still gets a line and a counter of its own, so the total matches
 * the rows passed in.
 */
#include "server/game/EventReport.h"

#include <fmt/format.h>

#include <ctime>
#include <map>

#include "protocol/Json.h"

namespace server {

namespace {

using protocol::Json;

// The zone offset is added before the division, so gmtime_r yields local wall time: 1500 ms at
// offset 60 becomes 3601 seconds and prints 01:00:01.500. The milliseconds come from the unshifted
// value, since whole minutes cannot change them.
std::string clockText(std::int64_t ms, int offsetMinutes) {
    const std::time_t seconds = static_cast<std::time_t>((ms + offsetMinutes * 60000LL) / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, ((ms % 1000) + 1000) % 1000);
}

std::string text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "null";
    return value.dump();
}

}  // namespace

std::string EventReport::format(const std::vector<EventRow>& rows, std::optional<int> utcOffsetMinutes) {
    const int offset = utcOffsetMinutes.value_or(0);
    std::string out;
    std::map<std::string, int> kinds;
    for (const EventRow& row : rows) {
        // With exceptions turned off, a broken body gives a value that is not an object and so
        // ends in the unreadable branch.
        const Json report = Json::parse(row.body, nullptr, false);
        const Json* event = nullptr;
        if (report.is_object() && report.contains("e") && report["e"].is_array() && !report["e"].empty() &&
            report["e"][0].is_object())
            event = &report["e"][0];
        if (!event) {
            out += fmt::format("{}  player {}  (unreadable report #{})\n", clockText(row.receivedMs, offset),
                               row.mid, row.id);
            ++kinds["(unreadable)"];
            continue;
        }
        const std::string ac = event->contains("ac") ? text((*event)["ac"]) : "?";
        // The event's own time wins; the time of receipt stands in when it is missing or not an
        // integer.
        const std::int64_t t = event->contains("t") && (*event)["t"].is_number_integer()
                                   ? (*event)["t"].get<std::int64_t>()
                                   : row.receivedMs;
        std::string page = "-";
        std::string details;
        std::string kind = ac;
        if (const auto data = event->find("data"); data != event->end() && data->is_object()) {
            for (auto it = data->begin(); it != data->end(); ++it) {
                if (it.key() == "page") {
                    if (!text(it.value()).empty()) page = text(it.value());
                    continue;
                }
                details += (details.empty() ? "" : " ") + it.key() + "=" + text(it.value());
            }
            // Launches by their kind, advertising events by their ad type, so the summary tells them apart.
            if (ac == "launch" && data->contains("type")) kind += " " + text((*data)["type"]);
            // Without a unit_id these events stay under their bare name.
            if ((ac == "load" || ac == "show" || ac == "click" || ac == "play") &&
                data->contains("unit_id") && data->contains("type"))
                kind += " " + text((*data)["type"]);
        }
        out += fmt::format("{}  player {:<6} {:<12} {:<11} {}\n", clockText(t, offset), row.mid, page, ac,
                           details);
        ++kinds[kind];
    }
    out += fmt::format("{} events\n", rows.size());
    for (const auto& [kind, count] : kinds) out += fmt::format("  {:<32} {}\n", kind, count);
    return out;
}

}  // namespace server
