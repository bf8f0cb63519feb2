#pragma once
// The door to the phone's own native layer: named methods with positional arguments, no result. Answers
// come back later as messages through a NativeInbox. Android gets a JNI implementation; desktop builds and
// tests record the calls.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using NativeBytes = std::vector<std::uint8_t>;
using NativeArg = std::variant<std::string, bool, int, std::int64_t, float, double, NativeBytes>;

struct NativeCall {
    std::string method;
    std::vector<NativeArg> args;
};

class NativeActivity {
  public:
    virtual ~NativeActivity() = default;
    virtual void call(const std::string& method, const std::vector<NativeArg>& args) = 0;
};

// For log lines: "Global", 98, true, 0.5, <1024 bytes>.
std::string describeNativeArgs(const std::vector<NativeArg>& args);
// For log lines: StageRegister("Global", "channelCallback", 98).
std::string describeNativeCall(const NativeCall& call);

}  // namespace engine
