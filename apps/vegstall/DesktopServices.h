#pragma once
// The platform services of the desktop game: those of a headless run, with sound mixed on SDL's audio
// device (silent when there is no sound device) and a native layer whose toasts and dialogs show over
// the window.
#include <string>

#include "engine/app/Engine.h"

namespace engine::sdl {
class SdlDisplay;
}

struct ClientOptions;

// With `curlOpenedByCaller` the transport's requests wait until the caller opens libcurl
// (engine::CurlHttp::openLibrary, which runDesktop does after its first frame); otherwise the first
// request opens it.
engine::EngineServices makeDesktopServices(const ClientOptions& options, const std::string& dataDir,
                                           engine::sdl::SdlDisplay& display, bool curlOpenedByCaller = false);
// The font file the settings or the command line name (empty: the system's).
std::string configuredFontPath(const ClientOptions& options);
engine::ApplicationInfo desktopApplication(const std::string& dataDir);
