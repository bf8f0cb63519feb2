#pragma once
// The native layer of desktop builds: there is no phone behind it, so every call is logged and kept
// for inspection. The register answer is simulated by the bridge; the advertising calls are answered
// by the desktop ad network, as the phone's mediation SDK would answer them.
#include <vector>

#include "engine/native/NativeActivity.h"
#include "game/platform/DesktopAdNetwork.h"

namespace game {

class DesktopNativeLayer : public engine::NativeActivity {
  public:
    // `interactive`: a person at the window clicks through the ads; otherwise settings decide.
    explicit DesktopNativeLayer(bool interactive = false) : ads_(interactive) {}
    void call(const std::string& method, const std::vector<engine::NativeArg>& args) override;
    const std::vector<engine::NativeCall>& calls() const { return calls_; }

    // The WeChat authorisation code of this client's data folder: made on first use and kept there, so
    // one folder is always the same player and a fresh folder is a new one. Empty when it cannot be kept.
    static std::string weChatCode(const std::string& dataDir);

  private:
    void answerWeChatLogin();

    std::vector<engine::NativeCall> calls_;
    DesktopAdNetwork ads_;
};

}  // namespace game
