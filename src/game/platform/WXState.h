#pragma once
// WeChat result codes as the native layer reports them in `code`.
namespace game {

enum class WXState : int {
    OK = 0,
    COMM = -1,
    USER_CANCEL = -2,
    SENT_FAILED = -3,
    AUTH_DENIED = -4,
    UNSUPPORT = -5,
    BAN = -6,
};

}  // namespace game
