#pragma once

#include <string>
#include <string_view>

#include "game/data/StoreKeys.h"

namespace game {

// A key of the local store, given as a StoreKeys or TestType value (stored under the value's name) or
// as plain text. Taken by value by the store operations, so call sites write the key the way they know it.
class PrefsKey {
  public:
    PrefsKey(StoreKeys key) : text_(storeKeyName(key)) {}    // NOLINT(google-explicit-constructor)
    PrefsKey(TestType key) : text_(testTypeName(key)) {}     // NOLINT(google-explicit-constructor)
    PrefsKey(std::string_view text) : text_(text) {}         // NOLINT(google-explicit-constructor)
    PrefsKey(const std::string& text) : text_(text) {}       // NOLINT(google-explicit-constructor)
    PrefsKey(const char* text) : text_(text ? text : "") {}  // NOLINT(google-explicit-constructor)

    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace game
