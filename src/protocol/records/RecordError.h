#pragma once

#include <stdexcept>

namespace protocol {

// A record could not be read from JSON: the text is not JSON, or a member has the wrong type or range.
// The message names the record and the member ("UserModel.money: expected number, got string") so that
// a broken server answer or a damaged stored record can be traced from one log line.
class RecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace protocol
