#pragma once

namespace protocol {

// The counted offers whose use is reported to the server.
enum class CountType : int {
    callCustomer = 0,
    autoCashier = 1,
    ripeSoon = 2,
};

}  // namespace protocol
