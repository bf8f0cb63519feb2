// Clock conversions (the time half of GameUtil). Server times are UTC milliseconds; dates shown to the
// player are local, shifted by the zone offset in force now.
#include "engine/core/Clock.h"
#include "engine/core/SystemClock.h"
#include "game/data/GameUtil.h"

namespace game {
namespace {

const engine::Clock* boundClockSlot = nullptr;

constexpr std::int64_t millisPerSecond = 1000;

}  // namespace

void GameUtil::bindClock(const engine::Clock* clock) {
    boundClockSlot = clock;
}

const engine::Clock& GameUtil::clock() {
    static const engine::SystemClock systemClock;
    return boundClockSlot ? *boundClockSlot : systemClock;
}

std::int64_t GameUtil::ConvertDateTimeInt(DateTime time, TimeType type) {
    std::int64_t utcMillis = time.millis();
    if (!time.isUtc()) utcMillis -= static_cast<std::int64_t>(clock().utcOffsetSeconds()) * millisPerSecond;
    // Integer division truncates toward zero, as the span's fraction is truncated.
    switch (type) {
        case TimeType::days:
            return utcMillis / (86'400 * millisPerSecond);
        case TimeType::hours:
            return utcMillis / (3'600 * millisPerSecond);
        case TimeType::minutes:
            return utcMillis / (60 * millisPerSecond);
        case TimeType::seconds:
            return utcMillis / millisPerSecond;
        case TimeType::millSeconds:
            return utcMillis;
    }
    return 0;
}

DateTime GameUtil::convertIntDateTime(std::int64_t timestamp) {
    return DateTime::local(timestamp +
                           static_cast<std::int64_t>(clock().utcOffsetSeconds()) * millisPerSecond);
}

DateTime GameUtil::now() {
    return convertIntDateTime(clock().nowMillis());
}

DateTime GameUtil::utcNow() {
    return DateTime::utc(clock().nowMillis());
}

}  // namespace game
