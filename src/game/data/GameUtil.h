#pragma once
// Static operations shared across the client: the typed layer over the local store, the digest of a
// request's parameters, clock conversions, countdown text, random ids and speech lines, enumeration
// names, and the QR picture of the share card.
//
// The store, clock and random source are the engine's; the app binds them at boot and tests bind their
// own. With no store bound, reads give the default and saves report failure in the log: the game keeps
// running rather than stopping at a missing service.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/image/Bitmap.h"
#include "game/data/DateTime.h"
#include "game/data/PrefsKey.h"
#include "game/data/TimeType.h"
#include "protocol/Json.h"
#include "protocol/records/Record.h"

namespace engine {
class Clock;
class KeyValueStore;
class Random;
}  // namespace engine

namespace game {

namespace detail {

template <class T>
concept StoredRecord = std::is_class_v<T> &&
    requires(T& record, const protocol::Json& in, protocol::Json& out) {
    T::recordName;
    to_json(out, record);
    from_json(in, record);
};

template <class T>
struct IsSharedRecord : std::false_type {};
template <StoredRecord R>
struct IsSharedRecord<std::shared_ptr<R>> : std::true_type {};

template <class T>
inline constexpr bool alwaysFalse = false;

}  // namespace detail

class GameUtil {
  public:
    // ---- wiring ----
    static void bindStore(engine::KeyValueStore* store);
    static engine::KeyValueStore* boundStore();
    // nullptr goes back to the system clock.
    static void bindClock(const engine::Clock* clock);
    static const engine::Clock& clock();
    // nullptr goes back to a fresh, randomly seeded generator per call.
    static void bindRandom(engine::Random* random);

    // ---- local store ----
    // The kinds and their stored forms: int, float → the store's own slots; bool → the integer 1/0
    // (read: > 0); std::string → string; std::int64_t and double → their decimal text; a record (or a
    // shared record) → its JSON. A key holds one kind: read with another kind, it reads as the default.
    template <class T>
    static T getPrefsValue(const PrefsKey& key, const T& defaultValue);
    static std::string getPrefsValue(const PrefsKey& key, const char* defaultValue) {
        return getPrefsValue<std::string>(key, std::string(defaultValue ? defaultValue : ""));
    }

    // Durable when it returns true; false (with a logged error) when there is no store or it failed.
    template <class T>
    static bool savePrefsValue(const PrefsKey& key, const T& value);
    static bool savePrefsValue(const PrefsKey& key, const char* value) {
        return savePrefsValue<std::string>(key, std::string(value ? value : ""));
    }

    // Removes the key; with no key, every key of the store.
    static void removePrefsValue(const std::optional<PrefsKey>& key = std::nullopt);

    // ---- request digest ----
    // MD5 of the parameters' compact JSON text (the exact bytes a request body carries) as 32 uppercase
    // hex digits; the empty text for no parameters (null or empty).
    static std::string md5(const protocol::Json& dict);
    static std::string md5(const protocol::Json* dict);

    // ---- clock times ----
    // The span from 1970-01-01 00:00:00 UTC to `time` in the unit, truncated toward zero. A local time is
    // first shifted to UTC by the device's present zone offset.
    static std::int64_t ConvertDateTimeInt(DateTime time, TimeType type);
    // The local clock time of a server timestamp (milliseconds since 1970-01-01 00:00 UTC), shifted by
    // the device's present zone offset whatever the date.
    static DateTime convertIntDateTime(std::int64_t timestamp);
    static DateTime now();     // local
    static DateTime utcNow();  // UTC

    // "mm:ss" with at least two digits each; minutes are not wrapped into hours (7260 s → "121:00").
    static std::string getMSTime(float time);

    // ---- random ----
    // `digit` characters drawn uniformly from digits and capital letters.
    static std::string randomString(int digit);
    // An entry drawn uniformly; the empty text for an absent or empty list.
    static std::string randomTip(engine::Random& rd, const std::vector<std::string>* tips);
    static std::string randomTip(engine::Random& rd, const std::vector<std::string>& tips) {
        return randomTip(rd, &tips);
    }

    // ---- enumeration names ----
    // The value named exactly `str`, or the value of a decimal number; otherwise the value 0 (also for
    // enumerations that have no value 0). E supplies `bool enumFromName(std::string_view, E&)`.
    template <class E>
    requires std::is_enum_v<E>
    static E toEnum(std::string_view str) {
        E value{};
        if (enumFromName(str, value)) return value;
        using Underlying = std::underlying_type_t<E>;
        if (auto number = parseInteger(str); number && *number >= std::numeric_limits<Underlying>::min() &&
                                             *number <= std::numeric_limits<Underlying>::max()) {
            return static_cast<E>(*number);
        }
        return static_cast<E>(0);
    }

    // ---- QR code ----
    // The QR symbol of `text` scaled to width × height, row by row, in the encoder's colours.
    static std::vector<std::uint32_t> Encode(std::string_view textForEncoding, int width, int height);
    static engine::Bitmap creatQr(std::string_view qrCodeStr, int width, int height);

    GameUtil() = delete;

  private:
    static std::optional<std::int64_t> parseInteger(std::string_view text);
    static std::optional<double> parseDouble(std::string_view text);
    // Shortest text that reads back as the same value.
    static std::string decimalText(std::int64_t value);
    static std::string decimalText(double value);

    // Raw slots; all of them answer "absent" without a store.
    static std::optional<int> readInt(const std::string& key);
    static std::optional<float> readFloat(const std::string& key);
    static std::optional<std::string> readString(const std::string& key);
    static bool writeInt(const std::string& key, int value);
    static bool writeFloat(const std::string& key, float value);
    static bool writeString(const std::string& key, const std::string& value);
    static void warnUnreadable(const std::string& key, std::string_view kind);
    static void logNotSaved(const std::string& key, std::string_view reason);

    template <class R>
    static std::optional<R> readRecord(const std::string& key) {
        auto text = readString(key);
        if (!text) return std::nullopt;
        try {
            return protocol::parseRecord<R>(*text);
        } catch (const std::exception&) {
            warnUnreadable(key, R::recordName);
            return std::nullopt;
        }
    }
};

template <class T>
T GameUtil::getPrefsValue(const PrefsKey& key, const T& defaultValue) {
    const std::string& name = key.text();
    if constexpr (std::is_same_v<T, bool>) {
        auto stored = readInt(name);
        return stored ? *stored > 0 : defaultValue;
    } else if constexpr (std::is_same_v<T, int>) {
        return readInt(name).value_or(defaultValue);
    } else if constexpr (std::is_same_v<T, float>) {
        return readFloat(name).value_or(defaultValue);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return readString(name).value_or(defaultValue);
    } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
        auto text = readString(name);
        if (!text) return defaultValue;
        std::optional<T> parsed;
        if constexpr (std::is_same_v<T, std::int64_t>) {
            parsed = parseInteger(*text);
        } else {
            parsed = parseDouble(*text);
        }
        if (!parsed) {
            warnUnreadable(name, std::is_same_v<T, double> ? "double" : "long");
            return defaultValue;
        }
        return *parsed;
    } else if constexpr (detail::StoredRecord<T>) {
        auto record = readRecord<T>(name);
        return record ? std::move(*record) : defaultValue;
    } else if constexpr (detail::IsSharedRecord<T>::value) {
        using R = typename T::element_type;
        auto record = readRecord<R>(name);
        return record ? std::make_shared<R>(std::move(*record)) : defaultValue;
    } else {
        static_assert(detail::alwaysFalse<T>,
                      "the local store keeps int, float, bool, string, int64_t, double and records");
    }
}

template <class T>
bool GameUtil::savePrefsValue(const PrefsKey& key, const T& value) {
    const std::string& name = key.text();
    if constexpr (std::is_same_v<T, bool>) {
        return writeInt(name, value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, int>) {
        return writeInt(name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return writeFloat(name, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return writeString(name, value);
    } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
        return writeString(name, decimalText(value));
    } else if constexpr (detail::StoredRecord<T>) {
        return writeString(name, protocol::writeRecord(value));
    } else if constexpr (detail::IsSharedRecord<T>::value) {
        if (!value) {
            logNotSaved(name, "记录为空");
            return false;
        }
        return writeString(name, protocol::writeRecord(*value));
    } else {
        static_assert(detail::alwaysFalse<T>,
                      "the local store keeps int, float, bool, string, int64_t, double and records");
    }
}

}  // namespace game
