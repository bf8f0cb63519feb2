/*
 * Reads and writes the plain values at the bottom of the record mapping and words its errors. The
 * templates in the header take lists, enumerations and nested records apart and end in these
 * overloads. Each reader checks the JSON type before converting, so a mismatch surfaces as a
 * RecordError with its position, not as a library exception. A refused value leaves the target
 * field unchanged.
 */
#include "protocol/records/RecordJson.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace protocol::detail {

namespace {

// Whole-valued floats (3.0) are accepted for integer fields because some server code writes every number
// as a float; anything with a fraction, and anything outside the field's range, is refused.
template <class Int>
Int toInteger(const Json& value, const FieldRef& ref, std::string_view typeName) {
    using Limits = std::numeric_limits<Int>;
    // The library counts unsigned values as integers too. They are kept out here because one above
    // the signed 64-bit range would turn negative in the conversion.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto raw = value.get<std::int64_t>();
        if (raw >= Limits::min() && raw <= Limits::max()) return static_cast<Int>(raw);
        throw RecordError(fmt::format("{}: {} is out of range for {}", describe(ref), raw, typeName));
    }
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        // Only the upper limit needs a test, as the value cannot be negative: 3000000000 exceeds
        // 2147483647 and is refused for an `int` field.
        if (raw <= static_cast<std::uint64_t>(Limits::max())) return static_cast<Int>(raw);
        throw RecordError(fmt::format("{}: {} is out of range for {}", describe(ref), raw, typeName));
    }
    if (value.is_number_float()) {
        const double raw = value.get<float>();
        // 2^31 and 2^63 are exact as doubles; the upper bound is exclusive.
        const double upper = -static_cast<double>(Limits::min());
        // Infinity equals its own truncation, so it needs a separate test to be reported as no
        // integer.
        if (!std::isfinite(raw) || std::trunc(raw) != raw) {
            throw RecordError(fmt::format("{}: expected integer, got {}", describe(ref), value.dump()));
        }
        // The range is tested before the cast because converting a double outside the target's
        // range is undefined.
        if (raw >= static_cast<double>(Limits::min()) && raw < upper) return static_cast<Int>(raw);
        throw RecordError(
            fmt::format("{}: {} is out of range for {}", describe(ref), value.dump(), typeName));
    }
    throwTypeError(ref, "number", value);
}

}  // namespace

std::string describe(const FieldRef& ref) {
    // `npos` marks a value that is not inside a list.
    if (ref.index == FieldRef::npos) return fmt::format("{}.{}", ref.record, ref.member);
    return fmt::format("{}.{}[{}]", ref.record, ref.member, ref.index);
}

void throwTypeError(const FieldRef& ref, std::string_view expected, const Json& got) {
    throw RecordError(fmt::format("{}: expected {}, got {}", describe(ref), expected, got.type_name()));
}

void throwNestedError(const FieldRef& ref, const RecordError& inner) {
    // Each level puts its own position in front, giving for example "GameInfos.shelf[2]:
    // ShelfStatu.crops: expected array, got string".
    throw RecordError(fmt::format("{}: {}", describe(ref), inner.what()));
}

void throwNotObject(std::string_view record, const Json& got) {
    throw RecordError(fmt::format("{}: expected object, got {}", record, got.type_name()));
}

void throwInvalidText(std::string_view record, const Json::exception& error) {
    throw RecordError(fmt::format("{}: invalid JSON text: {}", record, error.what()));
}

void warnNullElement(const FieldRef& ref) {
    engine::logf(engine::LogLevel::Warn, "{}: null element read as a default record", describe(ref));
}

void readValue(const Json& value, bool& out, const FieldRef& ref) {
    // Numbers do not pass for booleans: 0 and 1 are refused.
    if (!value.is_boolean()) throwTypeError(ref, "boolean", value);
    out = value.get<bool>();
}

void readValue(const Json& value, std::int32_t& out, const FieldRef& ref) {
    out = toInteger<std::int32_t>(value, ref, "int");
}

void readValue(const Json& value, std::int64_t& out, const FieldRef& ref) {
    out = toInteger<std::int64_t>(value, ref, "long");
}

void readValue(const Json& value, float& out, const FieldRef& ref) {
    // Integers are accepted as well, so 5 reads as 5.0.
    if (!value.is_number()) throwTypeError(ref, "number", value);
    out = value.get<float>();
}

void readValue(const Json& value, std::string& out, const FieldRef& ref) {
    if (!value.is_string()) throwTypeError(ref, "string", value);
    out = value.get_ref<const std::string&>();
}

void writeValue(Json& slot, bool value) {
    slot = value;
}
void writeValue(Json& slot, std::int32_t value) {
    slot = static_cast<std::int64_t>(value);
}
void writeValue(Json& slot, std::int64_t value) {
    slot = value;
}
void writeValue(Json& slot, float value) {
    slot = value;
}
void writeValue(Json& slot, const std::string& value) {
    slot = value;
}

}  // namespace protocol::detail
