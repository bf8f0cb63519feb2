#include "game/GameComponents.h"

#include "engine/asset/ComponentRegistry.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/UiComponents.h"
#include "game/account/LoginWindowHandle.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/CameraManager.h"
#include "game/frame/CrashReporter.h"
#include "game/frame/GameMain.h"
#include "game/frame/Global.h"
#include "game/frame/MediaManager.h"
#include "game/frame/TipWindowHandle.h"
#include "game/net/ImageLoadManager.h"
#include "game/net/NetworkManager.h"

namespace game {

void registerGameComponents() {
    static const bool registered = [] {
        engine::ComponentRegistry& registry = engine::ComponentRegistry::global();
        engine::registerUiComponents(registry);
        registry.add<engine::RawImage>("RawImage");
        registry.add<engine::RenderTarget>("RenderTarget");
        registry.add<GameMain>("GameMain");
        registry.add<Global>("Global");
        registry.add<MediaManager>("MediaManager");
        registry.add<AppObjectPool>("AppObjectPool");
        registry.add<CrashReporter>("CrashReporter");
        registry.add<TipWindowHandle>("TipWindowHandle");
        registry.add<CameraManager>("CameraManager");
        registry.add<LoginWindowHandle>("LoginWindowHandle");
        registry.add<NetworkManager>("NetworkManager");
        registry.add<ImageLoadManager>("ImageLoadManager");
        return true;
    }();
    (void)registered;
}

}  // namespace game
