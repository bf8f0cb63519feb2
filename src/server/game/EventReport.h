#pragma once
// The stored usage reports as a person reads them: one line per event (time, player, page, event and
// its details) and then one summary line per kind of event.
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Storage.h"

namespace server {

class EventReport {
  public:
    // Times in the zone `utcOffsetMinutes` east of UTC (none: UTC).
    static std::string format(const std::vector<EventRow>& rows, std::optional<int> utcOffsetMinutes);

    EventReport() = delete;
};

}  // namespace server
