#pragma once
// A failed server call as its callback sees it: a transport failure (code = HTTP status, 0 when no
// connection was made) or a refusal by the server (code = the envelope's `ret`).
#include <string>
#include <utility>

namespace game {

struct NetError {
    int code = 0;
    std::string msg;
    // The request never got an envelope back: no connection, a time-out, an HTTP error status, a body
    // that is not an envelope, or a request that could not be encoded. `msg` is then technical text for
    // the log; the player is shown the network text instead.
    bool transport = false;

    NetError() = default;
    NetError(int code, std::string msg) : code(code), msg(std::move(msg)) {}

    // A failure below the envelope: `status` is the HTTP status (0 when none arrived).
    static NetError transportFailure(int status, std::string technicalText) {
        NetError error(status, std::move(technicalText));
        error.transport = true;
        return error;
    }
};

// The two codes the client treats on its own.
enum class NetworkError : int {
    NoNetwork = 0,
    AuthInvalid = 401,
};

}  // namespace game
