#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace protocol {

// One JSON type for records, request bodies and stored records. Members keep insertion order because
// the request signature covers the exact body bytes, and the float type is `float` so that money
// amounts are written in their shortest form (0.3f as `0.3`, 12.0f as `12.0`) rather than as the
// widened double (`0.30000001192092896`).
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

}  // namespace protocol
