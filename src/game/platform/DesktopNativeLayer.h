#pragma once
// The native layer of desktop builds: there is no phone behind it, so every call is logged and kept
// for inspection. The register answer and the advertising answers of non-mobile builds are simulated
// by the bridge and the advertising module themselves.
#include <vector>

#include "engine/native/NativeActivity.h"

namespace game {

class DesktopNativeLayer : public engine::NativeActivity {
  public:
    void call(const std::string& method, const std::vector<engine::NativeArg>& args) override;
    const std::vector<engine::NativeCall>& calls() const { return calls_; }

  private:
    std::vector<engine::NativeCall> calls_;
};

}  // namespace game
