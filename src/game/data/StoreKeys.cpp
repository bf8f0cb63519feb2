/*
 * Supplies the fixed text for each key enumerator, which PrefsKey copies into its own string when
 * it is built from an enumeration value. The returned views point at string literals, so they stay
 * valid for the whole run.
 */
#include "game/data/StoreKeys.h"

namespace game {

std::string_view storeKeyName(StoreKeys key) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a value added without a name.
    switch (key) {
        case StoreKeys::isAudit:
            return "isAudit";
        case StoreKeys::agreement:
            return "agreement";
        case StoreKeys::deviceId:
            return "deviceId";
        case StoreKeys::userInfo:
            return "userInfo";
        case StoreKeys::showNoticeSetting:
            return "showNoticeSetting";
        case StoreKeys::lastFetchSloganTime:
            return "lastFetchSloganTime";
        case StoreKeys::firstDrawEcpm:
            return "firstDrawEcpm";
        case StoreKeys::callCount:
            return "callCount";
        case StoreKeys::autoServiceTime:
            return "autoServiceTime";
        case StoreKeys::useDev:
            return "useDev";
        case StoreKeys::firstLogin:
            return "firstLogin";
        case StoreKeys::lastShowPlayTipTime:
            return "lastShowPlayTipTime";
    }
    return {};
}

std::string_view testTypeName(TestType type) {
    switch (type) {
        case TestType::env:
            return "env";
        case TestType::role:
            return "role";
        case TestType::firstLogin:
            return "firstLogin";
        case TestType::needRealName:
            return "needRealName";
    }
    // Reached only when a number matching no enumerator was cast to TestType.
    return {};
}

}  // namespace game
