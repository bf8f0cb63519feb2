#pragma once
// The invitation home page: the rules, the earnings so far and the number of friends, with the
// share, QR code, friend list and withdrawal buttons.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/InviteModel.h"

namespace engine {
template <class T>
class Reflect;
class Label;
}  // namespace engine

namespace game {

class InviteFriendsScript : public engine::Component {
  public:
    engine::Ref<engine::Label> topTitleLabel;
    engine::Ref<engine::Label> middleTitleLabel;
    engine::Ref<engine::Label> middlePeopleLabel;
    engine::Ref<engine::Label> bottomMiddleLeftLabel;
    engine::Ref<engine::Label> bottomBottomLeftLabel;
    engine::Ref<engine::Label> bottomMiddleRightLabel;
    engine::Ref<engine::Label> bottomBottomRightLabel;
    engine::Ref<engine::Label> bottomDetailsLabel;

    void refreshGameInfo();
    void backButtonClicked();
    void withdrawalButtonClick();
    void friendDetailsButtonClick();
    // 0: the face-to-face button, 1: the invite-friends button.
    void weixinShareButtonClick(int index);
    void scanQRCodeButtonClick();
    // The earnings and friend count of an answer.
    void showModel(const protocol::InviteModel& invites);

    void start() override;
    static void reflect(engine::Reflect<InviteFriendsScript>& r);

  private:
    protocol::InviteModel model;
};

}  // namespace game
