#pragma once

#include <string_view>

namespace game {

enum class HttpMethod : int {
    GET = 0,
    POST = 1,
    PUT = 2,
    DELETE = 3,
    PATCH = 4,
};

// The verb as it goes on the wire and into the signed text ("POST").
constexpr std::string_view httpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::GET:
            return "GET";
        case HttpMethod::POST:
            return "POST";
        case HttpMethod::PUT:
            return "PUT";
        case HttpMethod::DELETE:
            return "DELETE";
        case HttpMethod::PATCH:
            return "PATCH";
    }
    return "POST";
}

}  // namespace game
