#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// What the native layer reports when the app goes to the background and when it comes back.
struct DateDiffTime {
    static constexpr std::string_view recordName = "DateDiffTime";

    int days = 0;  // On return to the foreground: how long the app was away, split into units.
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    std::int64_t time = 0;  // The moment of the report, milliseconds since 1970-01-01 00:00 UTC.

    DateDiffTime() = default;
    DateDiffTime(int days, int hours, int minutes, int seconds, std::int64_t time)
        : days(days), hours(hours), minutes(minutes), seconds(seconds), time(time) {}
};

using DateDiffTimePtr = std::shared_ptr<DateDiffTime>;

void to_json(Json& j, const DateDiffTime& record);
void from_json(const Json& j, DateDiffTime& record);

}  // namespace protocol
