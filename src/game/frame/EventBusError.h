#pragma once

#include <stdexcept>

namespace game {

// A misuse of the event bus: a listener or broadcast whose shape does not match the key, or removing a
// listener from a key that has none. These are programming errors; the failing call changes nothing.
class EventBusError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace game
