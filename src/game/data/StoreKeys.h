#pragma once
// The keys of the local store. A key is stored under the value's name ("userInfo"), so renaming a value
// loses what players have stored under it.

#include <string_view>

namespace game {

enum class StoreKeys : int {
    isAudit = 0,
    agreement = 1,
    deviceId = 2,
    userInfo = 3,
    showNoticeSetting = 4,
    lastFetchSloganTime = 5,
    firstDrawEcpm = 6,
    callCount = 7,
    autoServiceTime = 8,
    useDev = 9,
    firstLogin = 10,
    lastShowPlayTipTime = 11,
};

// The developer switch page's choices; `firstLogin` and `needRealName` double as store keys, and
// "firstLogin" names the same stored value as StoreKeys::firstLogin.
enum class TestType : int {
    env = 0,
    role = 1,
    firstLogin = 2,
    needRealName = 3,
};

// The value's name, which is its key; empty for a number outside the enumeration.
std::string_view storeKeyName(StoreKeys key);
std::string_view testTypeName(TestType type);

}  // namespace game
