#pragma once
// A failed server call as its callback sees it: a transport failure (code = HTTP status, 0 when no
// connection was made) or a refusal by the server (code = the envelope's `ret`).
#include <string>
#include <utility>

namespace game {

struct NetError {
    int code = 0;
    std::string msg;

    NetError() = default;
    NetError(int code, std::string msg) : code(code), msg(std::move(msg)) {}
};

// The two codes the client treats on its own.
enum class NetworkError : int {
    NoNetwork = 0,
    AuthInvalid = 401,
};

}  // namespace game
