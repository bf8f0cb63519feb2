#pragma once

#include <cstdint>

namespace game {

// A clock time: milliseconds since 1970-01-01 00:00:00 as read on a wall clock, together with whether
// that wall clock is UTC or the device's local time. The same instant is a different number in the two
// frames; GameUtil converts between them with the device's zone offset.
class DateTime {
  public:
    enum class Kind { Utc, Local };

    struct Fields {
        int year = 1970;
        int month = 1;  // 1..12
        int day = 1;    // 1..31
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
    };

    constexpr DateTime() = default;
    static constexpr DateTime utc(std::int64_t millis) { return DateTime(millis, Kind::Utc); }
    static constexpr DateTime local(std::int64_t millis) { return DateTime(millis, Kind::Local); }
    // From calendar fields written in the given frame (the proleptic Gregorian calendar).
    static DateTime fromFields(const Fields& fields, Kind kind);

    constexpr std::int64_t millis() const { return millis_; }
    constexpr Kind kind() const { return kind_; }
    constexpr bool isUtc() const { return kind_ == Kind::Utc; }

    // The calendar fields as the wall clock of this time's frame shows them.
    Fields fields() const;

    constexpr bool operator==(const DateTime&) const = default;

  private:
    constexpr DateTime(std::int64_t millis, Kind kind) : millis_(millis), kind_(kind) {}

    std::int64_t millis_ = 0;
    Kind kind_ = Kind::Utc;
};

}  // namespace game
