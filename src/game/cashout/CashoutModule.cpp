#include "game/cashout/CashoutModule.h"

#include "engine/asset/ComponentRegistry.h"
#include "game/cashout/CameraCapture.h"
#include "game/cashout/ShareHandller.h"
#include "game/frame/Global.h"

namespace game {

void registerCashoutModule(engine::ComponentRegistry& registry) {
    registry.add<CameraCapture>("CameraCapture");
    registry.add<ShareHandller>("ShareHandller");
    Global::hooks().initShareScreen = &CameraCapture::initShareScreen;
}

}  // namespace game
