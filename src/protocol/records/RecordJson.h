#pragma once
// The field-by-name JSON mapping every record uses. A record lists its fields once, in a generic
// lambda `[](auto& record, auto& map) { map("name", record.name); ... }`; the same list then writes
// the members in field order (`writeFields`) and reads them back (`readFields`).
//
// Reading rules: an absent or null member leaves the field as it is (the record's default when parsing
// a fresh record); unknown members are ignored; enumerations are integers and unknown values are kept;
// a member of the wrong JSON type throws RecordError naming record and member.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/RecordError.h"

namespace protocol::detail {

// Where a value sits, for error messages: record, member and, inside a list, the element's position.
struct FieldRef {
    std::string_view record;
    std::string_view member;
    std::size_t index = npos;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

// "Record.member" or "Record.member[3]".
std::string describe(const FieldRef& ref);
[[noreturn]] void throwTypeError(const FieldRef& ref, std::string_view expected, const Json& got);
[[noreturn]] void throwNestedError(const FieldRef& ref, const RecordError& inner);
// A null inside a list of records is bad data, but positions in these lists carry meaning (a crop's
// position is its id), so the element is kept as a default record and the fault is logged.
void warnNullElement(const FieldRef& ref);

template <class T>
concept Enumeration = std::is_enum_v<T>;

template <class T>
concept Record = std::is_class_v<T> && !std::same_as<T, std::string> && requires(const Json& j, T& r) {
    T::recordName;
    from_json(j, r);
};

void readValue(const Json& value, bool& out, const FieldRef& ref);
void readValue(const Json& value, std::int32_t& out, const FieldRef& ref);
void readValue(const Json& value, std::int64_t& out, const FieldRef& ref);
void readValue(const Json& value, float& out, const FieldRef& ref);
void readValue(const Json& value, std::string& out, const FieldRef& ref);
template <Enumeration E>
void readValue(const Json& value, E& out, const FieldRef& ref);
template <Record R>
void readValue(const Json& value, R& out, const FieldRef& ref);
template <Record R>
void readValue(const Json& value, std::shared_ptr<R>& out, const FieldRef& ref);
template <class T>
void readValue(const Json& value, std::vector<T>& out, const FieldRef& ref);

void writeValue(Json& slot, bool value);
void writeValue(Json& slot, std::int32_t value);
void writeValue(Json& slot, std::int64_t value);
void writeValue(Json& slot, float value);
void writeValue(Json& slot, const std::string& value);
template <Enumeration E>
void writeValue(Json& slot, E value);
template <Record R>
void writeValue(Json& slot, const R& value);
template <Record R>
void writeValue(Json& slot, const std::shared_ptr<R>& value);
template <class T>
void writeValue(Json& slot, const std::vector<T>& value);

template <Enumeration E>
void readValue(const Json& value, E& out, const FieldRef& ref) {
    std::underlying_type_t<E> raw{};
    readValue(value, raw, ref);
    out = static_cast<E>(raw);
}

// Nested errors carry the path to the member, so the log line says where in the answer the fault sits.
template <Record R>
void readNested(const Json& value, R& fresh, const FieldRef& ref) {
    try {
        from_json(value, fresh);
    } catch (const RecordError& inner) {
        throwNestedError(ref, inner);
    }
}

// A nested record is read into a fresh default record, so members absent inside it read as defaults
// whatever the field held before.
template <Record R>
void readValue(const Json& value, R& out, const FieldRef& ref) {
    R fresh{};
    readNested(value, fresh, ref);
    out = std::move(fresh);
}

template <Record R>
void readValue(const Json& value, std::shared_ptr<R>& out, const FieldRef& ref) {
    auto fresh = std::make_shared<R>();
    readNested(value, *fresh, ref);
    out = std::move(fresh);
}

template <class T>
void readValue(const Json& value, std::vector<T>& out, const FieldRef& ref) {
    if (!value.is_array()) throwTypeError(ref, "array", value);
    std::vector<T> items;
    items.reserve(value.size());
    FieldRef element = ref;
    for (std::size_t i = 0; i < value.size(); ++i) {
        element.index = i;
        const Json& item = value[i];
        T& slot = items.emplace_back();
        if constexpr (Record<T>) {
            if (item.is_null()) {
                warnNullElement(element);
                continue;
            }
        } else if constexpr (requires { typename T::element_type; }) {
            if (item.is_null()) {
                warnNullElement(element);
                slot = std::make_shared<typename T::element_type>();
                continue;
            }
        }
        readValue(item, slot, element);
    }
    out = std::move(items);
}

template <Enumeration E>
void writeValue(Json& slot, E value) {
    writeValue(slot, static_cast<std::underlying_type_t<E>>(value));
}

template <Record R>
void writeValue(Json& slot, const R& value) {
    to_json(slot, value);
}

template <Record R>
void writeValue(Json& slot, const std::shared_ptr<R>& value) {
    if (value) {
        to_json(slot, *value);
    } else {
        slot = nullptr;
    }
}

// Lists never carry nulls on the wire: a missing shared element is left out.
template <class T>
void writeValue(Json& slot, const std::vector<T>& value) {
    slot = Json::array();
    for (const T& item : value) {
        if constexpr (requires { typename T::element_type; }) {
            if (!item) continue;
        }
        writeValue(slot.emplace_back(), item);
    }
}

class FieldReader {
  public:
    FieldReader(const Json& object, std::string_view record) : object_(object), record_(record) {}

    template <class T>
    void operator()(std::string_view member, T& field) const {
        auto it = object_.find(member);
        if (it == object_.end() || it->is_null()) return;
        readValue(*it, field, FieldRef{record_, member});
    }

  private:
    const Json& object_;
    std::string_view record_;
};

class FieldWriter {
  public:
    explicit FieldWriter(Json& object) : object_(object) {}

    template <class T>
    void operator()(std::string_view member, const T& field) const {
        writeValue(object_[std::string(member)], field);
    }

  private:
    Json& object_;
};

[[noreturn]] void throwNotObject(std::string_view record, const Json& got);
[[noreturn]] void throwInvalidText(std::string_view record, const Json::exception& error);

}  // namespace protocol::detail

namespace protocol {

template <class R, class Map>
void writeFields(Json& j, const R& record, Map&& map) {
    j = Json::object();
    detail::FieldWriter writer(j);
    map(record, writer);
}

template <class R, class Map>
void readFields(const Json& j, R& record, Map&& map) {
    if (!j.is_object()) detail::throwNotObject(R::recordName, j);
    detail::FieldReader reader(j, R::recordName);
    map(record, reader);
}

}  // namespace protocol
