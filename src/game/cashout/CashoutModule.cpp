/*
 * Connects the cash-out and invitation pages to the engine and to the frame code. Components are
 * registered under text names equal to their class names, and the share card builder is handed
 * over as a function pointer. Two pages also get configure handlers, which set up the generic
 * alert first and then unpack the page parameter for their own component. The parameter's type is
 * a contract with whoever calls showGamePage.
 */
#include "game/cashout/CashoutModule.h"

#include "engine/asset/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/cashout/AlertDrawCashSuccessHandler.h"
#include "game/cashout/AlertDrawRedpacketHandller.h"
#include "game/cashout/AlertDrawYuanBaoHandller.h"
#include "game/cashout/CameraCapture.h"
#include "game/cashout/DrawRecordTableView.h"
#include "game/cashout/InviteFriendTableView.h"
#include "game/cashout/InviteFriendsScript.h"
#include "game/cashout/InviteQRCodeAlert.h"
#include "game/cashout/InviteWithdrawalDetailScript.h"
#include "game/cashout/PageBackKey.h"
#include "game/cashout/ShareHandller.h"
#include "game/frame/Global.h"
#include "game/frame/PageHandlers.h"
#include "game/panels/AlertHandler.h"

namespace game {

void registerCashoutModule(engine::ComponentRegistry& registry) {
    registry.add<CameraCapture>("CameraCapture");
    registry.add<ShareHandller>("ShareHandller");
    registry.add<AlertDrawRedpacketHandller>("AlertDrawRedpacketHandller");
    registry.add<AlertDrawYuanBaoHandller>("AlertDrawYuanBaoHandller");
    registry.add<AlertDrawCashSuccessHandler>("AlertDrawCashSuccessHandler");
    registry.add<InviteFriendsScript>("InviteFriendsScript");
    registry.add<InviteWithdrawalDetailScript>("InviteWithdrawalDetailScript");
    registry.add<InviteCreateQR>("InviteCreateQR");
    registry.add<InviteQRCodeAlert>("InviteQRCodeAlert");
    registry.add<PageBackKey>("PageBackKey");
    registry.add<DrawRecordCell>("DrawRecordCell");
    registry.add<DrawRecordTableView>("DrawRecordTableView");
    registry.add<InviteFriendCell>("InviteFriendCell");
    registry.add<InviteFriendTableView>("InviteFriendTableView");
    // Through this hook the frame code can start a share card without depending on the cash-out
    // headers.
    Global::hooks().initShareScreen = &CameraCapture::initShareScreen;

    PageHandlers::instance().setConfigure(
        GameAsset::AlertDrawCashSuccess,
        [](engine::Node& page, const PageParam& param, const PageCallback& callback) {
            if (auto* alert = page.getComponent<AlertHandler>()) alert->configData(param, callback);
            auto* receipt = page.getComponentInChildren<AlertDrawCashSuccessHandler>(true);
            // The pointer form of any_cast gives null for another type instead of throwing, and it
            // does not convert: cashout_ui::paid passes a float, while a double 1.5 would leave
            // the receipt unfilled.
            const float* amount = std::any_cast<float>(&param);
            if (receipt && amount) receipt->refreshPageData(*amount);
        });
    PageHandlers::instance().setConfigure(
        GameAsset::AlertDrawRecord,
        [](engine::Node& page, const PageParam& param, const PageCallback& callback) {
            if (auto* alert = page.getComponent<AlertHandler>()) alert->configData(param, callback);
            auto* records = page.getComponentInChildren<DrawRecordTableView>(true);
            // The same exact match applies here: the ingot page sends DrawCashType::yuanbao, and a
            // plain int would not load the list.
            const auto* type = std::any_cast<protocol::DrawCashType>(&param);
            if (records && type) records->refreshData(*type);
        });
}

}  // namespace game
