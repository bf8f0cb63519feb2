#pragma once

#include <stdexcept>
#include <string>

#include "protocol/wire/ErrorCode.h"

namespace server {

// A refusal: answered in the envelope with its code, the technical `msg` and the player's `show_msg`.
// Nothing the refused request did is kept.
class ApiError : public std::runtime_error {
  public:
    ApiError(protocol::ErrorCode code, const std::string& msg, std::string showMsg)
        : std::runtime_error(msg), code_(code), showMsg_(std::move(showMsg)) {}
    protocol::ErrorCode code() const { return code_; }
    const std::string& showMsg() const { return showMsg_; }

  private:
    protocol::ErrorCode code_;
    std::string showMsg_;
};

}  // namespace server
