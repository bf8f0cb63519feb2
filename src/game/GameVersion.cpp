/*
 * Returns the header's version name constant through an ordinary function.
 */
#include "game/GameVersion.h"

namespace game {
const char* versionName() {
    return kVersionName;
}
}  // namespace game
