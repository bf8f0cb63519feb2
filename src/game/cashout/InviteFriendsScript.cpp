/*
 * Runs the invitation page: start writes the fixed texts, shows the model it has and asks the
 * server for a newer one. Each answer goes through showModel, which both stores it and rewrites
 * the two labels, so the withdrawal page opened from here receives the latest figures. The other
 * buttons open further pages or share the prepared picture. Entering and leaving the page are
 * reported to the statistics as pairs with the home page, so start and backButtonClicked mirror
 * each other.
 */
#include "game/cashout/InviteFriendsScript.h"
#include "game/analytics/Statistics.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/ui/Label.h"
#include "game/cashout/CameraCapture.h"
#include "game/cashout/DesktopShare.h"
#include "game/frame/Global.h"
#include "game/net/GameRequests.h"
#include "game/net/ImageLoadManager.h"
#include "game/net/NetworkManager.h"
#include "game/platform/PlatformManager.h"

namespace game {

void InviteFriendsScript::start() {
    // The product name is read at run time because it is part of the rules text below.
    const std::string product = engine::Engine::current().app().productName;
    // A label that is not bound is skipped, so a scene may leave some of them out.
    auto set = [](const engine::Ref<engine::Label>& ref, const std::string& text) {
        if (engine::Label* label = ref.get()) label->setText(text);
    };
    set(topTitleLabel, "面对面邀请最高多<size=70>20</size>元\n邀请好友最高赚<size=70>68</size>元");
    set(bottomMiddleLeftLabel, "微信招纳好友\n好友观看1个视频");
    set(bottomMiddleRightLabel, "好友持续看视频");
    set(bottomBottomLeftLabel, "最高得<size=60>68</size>元");
    set(bottomBottomRightLabel, "最高得<size=60>20</size>元");
    set(bottomDetailsLabel, "•邀请新用户，新用户必须之前末进行登录" + product +
                                "哦\n•新用户必须通过你的微信分享下载或者面对面扫码进行下载才会成为您的好友\n"
                                "•邀请的新用户，必须进行游戏行为（观看1次视频）进行激活才能为您创造收益");
    // Fills the earnings and friend count straight away, so the labels do not wait for the answer
    // or stay unset if it fails.
    showModel(model);
    refreshGameInfo();
    // One page change is two events, entering this page and leaving home; backButtonClicked sends
    // the opposite pair.
    Statistics::trickEvent(StatisticsEvent::enter_page,
                           std::string(statisticsPageName(StatisticsPage::friendsPage)), std::nullopt, 0);
    Statistics::trickEvent(StatisticsEvent::leave_page, std::string(statisticsPageName(StatisticsPage::home)),
                           std::nullopt, 0);
}

void InviteFriendsScript::showModel(const protocol::InviteModel& invites) {
    // Kept as well as shown, because withdrawalButtonClick passes it on.
    model = invites;
    if (engine::Label* label = middleTitleLabel.get())
        label->setText(fmt::format("邀请总收益：{}元", model.invite_amount));
    if (engine::Label* label = middlePeopleLabel.get())
        label->setText(fmt::format("好友人数：{}人", model.invite_count));
}

void InviteFriendsScript::refreshGameInfo() {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    // The callback can arrive after the page is closed, so it goes through this reference and
    // gives up when it is empty.
    engine::Ref<InviteFriendsScript> self(this);
    // Sent directly, outside the request queue.
    manager->dataRequest<protocol::InviteModel>(
        std::make_shared<GameApiModel<protocol::InviteModel>>(GameApi(protocol::ApiType::inviteGet)),
        [self](auto response, auto error) {
            InviteFriendsScript* page = self.get();
            // On failure the figures already shown stay.
            if (!page || error || !response) return;
            page->showModel(response->data);
        });
}

void InviteFriendsScript::backButtonClicked() {
    Statistics::trickEvent(StatisticsEvent::leave_page,
                           std::string(statisticsPageName(StatisticsPage::friendsPage)), std::nullopt, 0);
    Statistics::trickEvent(StatisticsEvent::enter_page, std::string(statisticsPageName(StatisticsPage::home)),
                           std::nullopt, 0);
    // Comes last: the node takes this component with it, so nothing here may use the page
    // afterwards.
    engine::destroyImmediate(&node());
}

void InviteFriendsScript::withdrawalButtonClick() {
    // Hands over the stored figures, so the withdrawal page can show a balance before its own
    // request is answered.
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::InviteWithdrawal, model);
}

void InviteFriendsScript::friendDetailsButtonClick() {
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::InviteFriendDetails);
}

void InviteFriendsScript::weixinShareButtonClick(int index) {
    // Index 1 is reported as invite_friends and every other value as invite_at_once; the index has
    // no effect on what is shared.
    Statistics::trickClickEvent(index == 1 ? "invite_friends" : "invite_at_once", "button");
    ImageLoadManager* images = ImageLoadManager::Instance();
    if (!images) return;
    images->LoadLocalFileData(
        CameraCapture::shareImagePath(), [](std::optional<std::vector<std::uint8_t>> bytes) {
            // The callback captures nothing of the page, so it still works if the page is closed
            // while the file loads.
            Global* global = Global::instance();
            // A missing file, an empty one and a picture that is no longer current are handled
            // alike: a new capture is started and the player is asked to try again. This press
            // shares nothing.
            if (!bytes || bytes->empty() || !CameraCapture::shareImageIsCurrent()) {
                CameraCapture::initShareScreen();
                if (global) global->showToast("分享失败，请重试", false);
                return;
            }
            if (!engine::Engine::current().app().mobile) {
                // The desktop has its own share path, which gets the player's link next to the
                // picture; without a user model the link is empty.
                DesktopShare::share(*bytes, Global::userModel ? Global::userModel->share_url : std::string());
                return;
            }
            PlatformManager::instance().WeChatShare(KeloShareConfig(2, 1, "", "", "", ""), *bytes);
        });
}

void InviteFriendsScript::scanQRCodeButtonClick() {
    Statistics::trickClickEvent("scan", "button");
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::InviteQRCode);
}

void InviteFriendsScript::reflect(engine::Reflect<InviteFriendsScript>& r) {
    r.field("topTitleLabel", &InviteFriendsScript::topTitleLabel)
        .field("middleTitleLabel", &InviteFriendsScript::middleTitleLabel)
        .field("middlePeopleLabel", &InviteFriendsScript::middlePeopleLabel)
        .field("bottomMiddleLeftLabel", &InviteFriendsScript::bottomMiddleLeftLabel)
        .field("bottomBottomLeftLabel", &InviteFriendsScript::bottomBottomLeftLabel)
        .field("bottomMiddleRightLabel", &InviteFriendsScript::bottomMiddleRightLabel)
        .field("bottomBottomRightLabel", &InviteFriendsScript::bottomBottomRightLabel)
        .field("bottomDetailsLabel", &InviteFriendsScript::bottomDetailsLabel)
        .method("backButtonClicked", &InviteFriendsScript::backButtonClicked)
        .method("withdrawalButtonClick", &InviteFriendsScript::withdrawalButtonClick)
        .method("friendDetailsButtonClick", &InviteFriendsScript::friendDetailsButtonClick)
        .method("weixinShareButtonClick", &InviteFriendsScript::weixinShareButtonClick)
        .method("scanQRCodeButtonClick", &InviteFriendsScript::scanQRCodeButtonClick);
}

}  // namespace game
