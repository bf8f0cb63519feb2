/*
 * Converts between calendar fields and the millisecond count a DateTime holds, using the chrono
 * calendar. Neither direction applies a zone offset: the kind is only carried along as a label.
 */
#include "game/data/DateTime.h"

#include <chrono>

namespace game {

DateTime DateTime::fromFields(const Fields& fields, Kind kind) {
    using namespace std::chrono;
    // Year and month must be valid. A day past the month's end carries over, so April 31 becomes
    // May 1.
    const year_month_day date{year{fields.year}, month{static_cast<unsigned>(fields.month)},
                              day{static_cast<unsigned>(fields.day)}};
    const auto midnight = sys_days{date}.time_since_epoch();
    const auto span = duration_cast<milliseconds>(midnight) + hours{fields.hour} + minutes{fields.minute} +
                      seconds{fields.second} + milliseconds{fields.millisecond};
    return DateTime(span.count(), kind);
}

DateTime::Fields DateTime::fields() const {
    using namespace std::chrono;
    const sys_time<milliseconds> point{milliseconds{millis_}};
    // floor, not truncation, keeps times before 1970 right: -1 ms falls on 1969-12-31 at
    // 23:59:59.999.
    const auto dayStart = floor<days>(point);
    const year_month_day date{dayStart};
    const hh_mm_ss<milliseconds> clock{point - dayStart};
    Fields result;
    result.year = static_cast<int>(date.year());
    result.month = static_cast<int>(static_cast<unsigned>(date.month()));
    result.day = static_cast<int>(static_cast<unsigned>(date.day()));
    result.hour = static_cast<int>(clock.hours().count());
    result.minute = static_cast<int>(clock.minutes().count());
    result.second = static_cast<int>(clock.seconds().count());
    result.millisecond = static_cast<int>(clock.subseconds().count());
    return result;
}

}  // namespace game
