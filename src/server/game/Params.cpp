/*
 * Turns members of a request's JSON into plain C++ values, or stops the request by throwing. Each
 * reader looks its member up through `find`, checks the JSON type, then the bounds, and converts
 * last. The required single-value integer and text readers wrap their optional twins and add only
 * the refusal for a missing member. Nothing is cached or changed, so readers may be called in
 * whatever order suits the caller.
 */
#include "server/game/Params.h"

#include <cmath>

#include "server/game/ApiError.h"

namespace server {

namespace {

// Never returns, which is why callers dereference a pointer or optional right after the check that
// calls it.
[[noreturn]] void refuse(const char* name, const std::string& why) {
    throw ApiError(protocol::ErrorCode::Para, std::string("parameter ") + name + " " + why, "参数错误");
}

// Holds for signed and unsigned integers alike; 3.0 is stored as a float and is refused.
bool isInteger(const protocol::Json& value) {
    return value.is_number_integer();
}

// Expects a value that passed `isInteger`. Without the unsigned check, 18446744073709551615 would
// convert to -1 and could slip through a range that admits -1.
std::int64_t toInt64(const protocol::Json& value, const char* name) {
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(INT64_MAX)) refuse(name, "out of range");
        return static_cast<std::int64_t>(raw);
    }
    return value.get<std::int64_t>();
}

}  // namespace

// Only a reference is kept, so the JSON object must outlive this reader.
Params::Params(const protocol::Json& object) : object_(object) {}

// An explicit null counts as missing, and when the parameters are not an object every member does.
const protocol::Json* Params::find(const char* name) const {
    if (!object_.is_object()) return nullptr;
    const auto it = object_.find(name);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<int> Params::optionalInteger(const char* name, int min, int max) const {
    const auto* value = find(name);
    if (!value) return std::nullopt;
    if (!isInteger(*value)) refuse(name, "is not an integer");
    const auto v = toInt64(*value, name);
    // Compared in 64 bits before narrowing: cast first, 4294967297 would turn into 1 and pass.
    if (v < min || v > max) refuse(name, "out of range");
    return static_cast<int>(v);
}

int Params::integer(const char* name, int min, int max) const {
    const auto v = optionalInteger(name, min, max);
    if (!v) refuse(name, "is missing");
    return *v;
}

// Takes no bounds, so negative values and zero reach the caller.
std::optional<std::int64_t> Params::optionalInteger64(const char* name) const {
    const auto* value = find(name);
    if (!value) return std::nullopt;
    if (!isInteger(*value)) refuse(name, "is not an integer");
    return toInt64(*value, name);
}

std::int64_t Params::integer64(const char* name) const {
    const auto v = optionalInteger64(name);
    if (!v) refuse(name, "is missing");
    return *v;
}

double Params::number(const char* name, double min, double max) const {
    const auto* value = find(name);
    if (!value) refuse(name, "is missing");
    if (!value->is_number()) refuse(name, "is not a number");
    const double v = value->get<double>();
    // NaN compares false with both bounds, hence the separate finite check.
    if (!std::isfinite(v) || v < min || v > max) refuse(name, "out of range");
    return v;
}

std::optional<std::string> Params::optionalText(const char* name, std::size_t maxLength) const {
    const auto* value = find(name);
    if (!value) return std::nullopt;
    if (!value->is_string()) refuse(name, "is not text");
    auto text = value->get<std::string>();
    // Counts bytes of UTF-8, not characters: a limit of 6 holds two three-byte characters.
    if (text.size() > maxLength) refuse(name, "is too long");
    return text;
}

std::string Params::text(const char* name, std::size_t maxLength) const {
    auto v = optionalText(name, maxLength);
    if (!v) refuse(name, "is missing");
    return *v;
}

// One bad entry refuses the whole list; an empty list is accepted, and order and duplicates are
// kept.
std::vector<int> Params::integers(const char* name, int min, int max, std::size_t maxCount) const {
    const auto* value = find(name);
    if (!value) refuse(name, "is missing");
    if (!value->is_array()) refuse(name, "is not a list");
    if (value->size() > maxCount) refuse(name, "has too many entries");
    std::vector<int> out;
    for (const auto& item : *value) {
        if (!isInteger(item)) refuse(name, "holds a value that is not an integer");
        const auto v = toInt64(item, name);
        if (v < min || v > max) refuse(name, "holds a value out of range");
        out.push_back(static_cast<int>(v));
    }
    return out;
}

std::vector<std::string> Params::texts(const char* name, std::size_t maxLength, std::size_t maxCount) const {
    const auto* value = find(name);
    if (!value) refuse(name, "is missing");
    if (!value->is_array()) refuse(name, "is not a list");
    if (value->size() > maxCount) refuse(name, "has too many entries");
    std::vector<std::string> out;
    for (const auto& item : *value) {
        if (!item.is_string()) refuse(name, "holds a value that is not text");
        // Measured in place, so an overlong text is refused before it is copied.
        if (item.get_ref<const std::string&>().size() > maxLength)
            refuse(name, "holds a text that is too long");
        out.push_back(item.get<std::string>());
    }
    return out;
}

}  // namespace server
