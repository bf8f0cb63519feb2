#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Json.h"

namespace server {

// Typed access to a request's parameter object. A missing member, a member of the wrong JSON type or a
// value outside its range is refused with `Para` (ApiError); booleans never pass for numbers.
class Params {
  public:
    explicit Params(const protocol::Json& object);

    int integer(const char* name, int min, int max) const;
    std::optional<int> optionalInteger(const char* name, int min, int max) const;
    std::int64_t integer64(const char* name) const;
    std::optional<std::int64_t> optionalInteger64(const char* name) const;
    double number(const char* name, double min, double max) const;
    std::string text(const char* name, std::size_t maxLength) const;
    std::optional<std::string> optionalText(const char* name, std::size_t maxLength) const;
    std::vector<int> integers(const char* name, int min, int max, std::size_t maxCount) const;
    std::vector<std::string> texts(const char* name, std::size_t maxLength, std::size_t maxCount) const;

  private:
    const protocol::Json* find(const char* name) const;
    const protocol::Json& object_;
};

}  // namespace server
