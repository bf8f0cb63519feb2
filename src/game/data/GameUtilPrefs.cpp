// The typed layer over the engine's store (the store half of GameUtil).
#include <charconv>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/GameUtil.h"

namespace game {
namespace {

// Not owned: whoever binds the store must keep it alive until it is unbound or replaced. Each
// read, write and removal below tests it for null first.
engine::KeyValueStore* boundStoreSlot = nullptr;

void logNoStore(const std::string& key) {
    engine::logf(engine::LogLevel::Error, "本地存储未就绪，\"{}\"未能保存", key);
}

}  // namespace

void GameUtil::bindStore(engine::KeyValueStore* store) {
    boundStoreSlot = store;
}

engine::KeyValueStore* GameUtil::boundStore() {
    return boundStoreSlot;
}

// An absent value and a missing store look the same to the caller; getPrefsValue turns both into
// the default.
std::optional<int> GameUtil::readInt(const std::string& key) {
    return boundStoreSlot ? boundStoreSlot->getInt(key) : std::nullopt;
}

std::optional<float> GameUtil::readFloat(const std::string& key) {
    return boundStoreSlot ? boundStoreSlot->getFloat(key) : std::nullopt;
}

std::optional<std::string> GameUtil::readString(const std::string& key) {
    return boundStoreSlot ? boundStoreSlot->getString(key) : std::nullopt;
}

// The store makes each write durable before it returns; the flush afterwards folds it into the main
// file as well, so a save is on the device in its final place whatever happens next.
bool GameUtil::writeInt(const std::string& key, int value) {
    if (!boundStoreSlot) {
        logNoStore(key);
        return false;
    }
    // The result reported to the caller is that of the set call alone; flush adds nothing to it.
    const bool saved = boundStoreSlot->setInt(key, value);
    boundStoreSlot->flush();
    return saved;
}

bool GameUtil::writeFloat(const std::string& key, float value) {
    if (!boundStoreSlot) {
        logNoStore(key);
        return false;
    }
    const bool saved = boundStoreSlot->setFloat(key, value);
    boundStoreSlot->flush();
    return saved;
}

// Carries more than plain strings: savePrefsValue also sends 64-bit integers and doubles here as
// decimal text, and records as JSON.
bool GameUtil::writeString(const std::string& key, const std::string& value) {
    if (!boundStoreSlot) {
        logNoStore(key);
        return false;
    }
    const bool saved = boundStoreSlot->setString(key, value);
    boundStoreSlot->flush();
    return saved;
}

void GameUtil::removePrefsValue(const std::optional<PrefsKey>& key) {
    if (!boundStoreSlot) {
        if (key) {
            engine::logf(engine::LogLevel::Error, "本地存储未就绪，\"{}\"未能删除", key->text());
        } else {
            engine::logError("本地存储未就绪，未能清空");
        }
        return;
    }
    // An absent key means the whole store is wiped, so a caller holding an optional must be sure
    // it is filled when only one entry should go.
    if (key) {
        boundStoreSlot->removeKey(key->text());
    } else {
        boundStoreSlot->removeAll();
    }
    boundStoreSlot->flush();
}

// The stored text itself is left out of the line: the player record carries the login token.
void GameUtil::warnUnreadable(const std::string& key, std::string_view kind) {
    engine::logf(engine::LogLevel::Warn, "本地存储\"{}\"的值无法读取为{}，使用默认值", key, kind);
}

// Used when a save is refused before it reaches the store, as savePrefsValue does for a null
// shared record.
void GameUtil::logNotSaved(const std::string& key, std::string_view reason) {
    engine::logf(engine::LogLevel::Error, "本地存储\"{}\"未保存：{}", key, reason);
}

// Accepts only a complete decimal number. from_chars takes no leading space or plus sign and
// reports overflow as an error, and the end check rejects trailing text, so "12" gives 12 while
// "12a" and " 12" give nothing. GameUtil::toEnum relies on the same strictness.
std::optional<std::int64_t> GameUtil::parseInteger(std::string_view text) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> GameUtil::parseDouble(std::string_view text) {
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars ignores the locale, so the decimal separator is a point on every device, matching
    // what decimalText writes.
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last || text.empty()) return std::nullopt;
    return value;
}

std::string GameUtil::decimalText(std::int64_t value) {
    return std::to_string(value);
}

std::string GameUtil::decimalText(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that parses back to the same double:
    // 0.1 is stored as "0.1". That form fits easily in 64 characters, so the fallback below is
    // only a precaution.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc{}) return std::to_string(value);
    // to_chars adds no terminating zero, so the string is built from the returned end pointer.
    return std::string(buffer, end);
}

}  // namespace game
