#pragma once
// Puts a desktop face on the native layer: every call goes on to the inner native activity (which
// records it and may answer, as the desktop simulation does), and the calls a phone would show
// something for are shown by the presenter: "ShowToast", "ShowUniversalDialog", "ShowWebviewDialog",
// "ExitApplication", "CopyTextToClipboard", and the desktop's own "OpenFile".
//
// Some pages are asked for by title alone, with no address: the phone's layer has their addresses
// built in. The desktop gets them as `knownPages` (title to address) from its settings.
#include <map>
#include <memory>
#include <string>

#include "engine/native/NativeActivity.h"

namespace engine::sdl {

class DesktopPresenter;

class PresentingNativeActivity final : public NativeActivity {
  public:
    PresentingNativeActivity(std::unique_ptr<NativeActivity> inner, DesktopPresenter& presenter,
                             std::map<std::string, std::string> knownPages = {})
        : inner_(std::move(inner)), presenter_(presenter), knownPages_(std::move(knownPages)) {}

    void call(const std::string& method, const std::vector<NativeArg>& args) override;
    NativeActivity& inner() { return *inner_; }

  private:
    std::unique_ptr<NativeActivity> inner_;
    DesktopPresenter& presenter_;
    std::map<std::string, std::string> knownPages_;
};

}  // namespace engine::sdl
