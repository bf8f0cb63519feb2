/*
 * Fills the global component registry, pairing each component class with the string name under
 * which it is looked up. The engine's own types go in first, then the game's types one by one,
 * while the cash-out and account groups are added by their own module functions, which receive the
 * same registry. All of it happens in one function that does its work on the first call only, so
 * callers need not track whether registration has taken place. A new component type that a prefab
 * names needs its own line here or in one of those module functions.
 */
#include "game/GameComponents.h"

#include "engine/app/EngineComponents.h"
#include "engine/asset/ComponentRegistry.h"
#include "game/account/AccountModule.h"
#include "game/account/LoginWindowHandle.h"
#include "game/cashout/CashoutModule.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/CameraManager.h"
#include "game/frame/CrashReporter.h"
#include "game/frame/GameMain.h"
#include "game/frame/Global.h"
#include "game/frame/MediaManager.h"
#include "game/frame/TipWindowHandle.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/FlyEffect.h"
#include "game/market/GrownHandler.h"
#include "game/market/NormalEffect.h"
#include "game/market/PropHandler.h"
#include "game/market/RewardMiniHandler.h"
#include "game/market/RoleBubbleHandler.h"
#include "game/market/RoleHandller.h"
#include "game/market/RoleSalerHandler.h"
#include "game/market/ShelfHandler.h"
#include "game/market/ShineEffectHandller.h"
#include "game/market/WelcomToastHandller.h"
#include "game/market/ZoomBounce.h"
#include "game/net/ImageLoadManager.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertAutoSaleHandler.h"
#include "game/panels/AlertBlessBagHandler.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/AlertRewardHandller.h"
#include "game/panels/AlertUnlockHandler.h"
#include "game/panels/BuildItem.h"
#include "game/panels/BuildTablesHandler.h"
#include "game/panels/GrownTableView.h"
#include "game/panels/PanelFrame.h"
#include "game/panels/TaskItemsHandler.h"
#include "game/panels/TaskTableView.h"
#include "game/panels/VegeItemCell.h"
#include "game/panels/WareHouseTableView.h"
#include "game/platform/DesktopAdPlayer.h"
#include "game/ui/ButtonHandler.h"
#include "game/ui/GuideRectMask.h"
#include "game/ui/TouchEventTrigger.h"
#include "game/ui/UnderLineTextScript.h"

namespace game {

// Has to run before a prefab that names one of these types is loaded. GameSession::begin calls it
// first on each start, and the guard inside turns the second and later starts into no-ops.
void registerGameComponents() {
    // The lambda is the initialiser of a function-local static, so the language runs it once per
    // process, even if two threads arrive together. If an add threw, the static would stay
    // uninitialised and the next call would start again from the top.
    static const bool registered = [] {
        engine::ComponentRegistry& registry = engine::ComponentRegistry::global();
        engine::registerEngineComponents(registry);
        // The string, not the C++ class name, is the key. Spellings such as "RoleHandller" must
        // therefore stay as they are unless the data that names them changes too; renaming only
        // the class is harmless.
        registry.add<GameMain>("GameMain");
        registry.add<Global>("Global");
        registry.add<MediaManager>("MediaManager");
        registry.add<AppObjectPool>("AppObjectPool");
        registry.add<CrashReporter>("CrashReporter");
        registry.add<TipWindowHandle>("TipWindowHandle");
        registry.add<CameraManager>("CameraManager");
        registry.add<LoginWindowHandle>("LoginWindowHandle");
        registry.add<MainWindowHandle>("MainWindowHandle");
        registry.add<PropHandler>("PropHandler");
        registry.add<ShelfHandler>("ShelfHandler");
        registry.add<GrownHandler>("GrownHandler");
        registry.add<RoleHandller>("RoleHandller");
        registry.add<RoleBubbleHandler>("RoleBubbleHandler");
        registry.add<RoleSalerHandler>("RoleSalerHandler");
        registry.add<FlyEffect>("FlyEffect");
        registry.add<RewardMiniHandler>("RewardMiniHandler");
        registry.add<WelcomToastHandller>("WelcomToastHandller");
        registry.add<ZoomBounce>("ZoomBounce");
        registry.add<ShineEffectHandller>("ShineEffectHandller");
        registry.add<NormalEffect>("NormalEffect");
        registry.add<NetworkManager>("NetworkManager");
        registry.add<DesktopAdPlayer>("DesktopAdPlayer");
        registry.add<ImageLoadManager>("ImageLoadManager");
        registry.add<AlertHandler>("AlertHandler");
        registry.add<PanelFrame>("PanelFrame");
        registry.add<AlertAutoSaleHandler>("AlertAutoSaleHandler");
        registry.add<AlertBlessBagHandler>("AlertBlessBagHandler");
        registry.add<AlertRewardHandller>("AlertRewardHandller");
        registry.add<TouchEventTrigger>("TouchEventTrigger");
        registry.add<ButtonHandler>("ButtonHandler");
        registry.add<GuideRectMask>("GuideRectMask");
        registry.add<UnderLineTextScript>("UnderLineTextScript");
        registerCashoutModule(registry);
        registry.add<AlertUnlockHandler>("AlertUnlockHandler");
        registry.add<AutoUnlockCropHandler>("AutoUnlockCropHandler");
        registry.add<GrownTableView>("GrownTableView");
        registry.add<VegeItemCell>("VegeItemCell");
        registry.add<BuildItem>("BuildItem");
        registry.add<BuildItemCell>("BuildItemCell");
        registry.add<BuildTableView>("BuildTableView");
        registry.add<BuildTablesHandler>("BuildTablesHandler");
        registry.add<BuildItemsHandler>("BuildItemsHandler");
        registry.add<WareHouseTableView>("WareHouseTableView");
        registry.add<WareHouseItemCell>("WareHouseItemCell");
        registry.add<TaskTableView>("TaskTableView");
        registry.add<TaskItemCell>("TaskItemCell");
        registry.add<TaskItemsHandler>("TaskItemsHandler");
        // Besides adding its component types, this call also sets how the upgrade page is
        // configured, so it does more than the add lines above.
        registerAccountModule(registry);
        // The value carries no information; it only gives the static something to be initialised
        // with.
        return true;
    }();
    (void)registered;
}

}  // namespace game
