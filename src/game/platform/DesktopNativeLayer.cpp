#include "game/platform/DesktopNativeLayer.h"

#include "engine/core/Log.h"

namespace game {

namespace {
// A desktop run can last for hours; the oldest calls go once this many are kept.
constexpr std::size_t kKeptCalls = 4096;
}  // namespace

void DesktopNativeLayer::call(const std::string& method, const std::vector<engine::NativeArg>& args) {
    engine::NativeCall made{method, args};
    engine::logDebug("native: " + engine::describeNativeCall(made));
    if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 2);
    calls_.push_back(std::move(made));
    ads_.handle(method, args);
}

}  // namespace game
