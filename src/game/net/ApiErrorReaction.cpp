/*
 * Turns a call's error into one reaction, testing the login code first, then transport failures,
 * then the server's own message. Without an error nothing happens, and a server error with an
 * empty message is only logged.
 */
#include "game/net/ApiErrorReaction.h"

#include "engine/core/Log.h"
#include "game/frame/Global.h"

namespace game {

void ApiErrorReaction::handle(const std::optional<NetError>& error) {
    if (!error) return;
    Global* global = Global::instance();
    auto toast = [&](const std::string& text) {
        if (global)
            global->showToast(text, false);
        else
            engine::logWarn("toast with no global controller: " + text);
    };
    engine::logInfo("error: " + std::to_string(error->code) + "," + error->msg);
    // Tested before transport, so a transport failure with this code also ends the login.
    if (error->code == static_cast<int>(NetworkError::AuthInvalid)) {
        toast("登录失效，请重新登录");
        if (global) global->logout();
    } else if (error->transport || error->code == static_cast<int>(NetworkError::NoNetwork)) {
        // The transport's own text ("HTTP/1.1 500 …", "invalid response") is for the log only.
        toast(kNetworkToast);
    } else if (!error->msg.empty()) {
        toast(error->msg);
    }
}

}  // namespace game
